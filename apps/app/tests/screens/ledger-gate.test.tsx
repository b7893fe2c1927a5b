// @vitest-environment jsdom
// A screen whose figures come from the ledger shows none of them before the ledger is in: a level or a
// balance drawn from the part read so far would be a wrong number that later changes.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { Text } from 'react-native';
import { UiProvider } from '@/components';
import type { LedgerEntry } from '@/rules/types';
import { initialData, selectCoinBalance, useAppStore } from '@/store';
import { withLedger } from '@/screens/shared/LedgerGate';

vi.mock('react-native-svg', () => import('../components/svgStub'));
afterEach(cleanup);

const Balance = withLedger(() => <Text>{`balance ${useAppStore((s) => selectCoinBalance(s))}`}</Text>);
const entry = (id: string, coinDelta: number) => ({
  id, occurredAt: '2025-01-01T00:00:00.000Z', sourceType: 'task', sourceId: id, xpDelta: 10, coinDelta, status: 'paid', updatedAt: '2025-01-01T00:00:00.000Z',
}) as LedgerEntry;

test('a gated screen shows that it is loading, never the balance of a partial ledger, then the whole one', () => {
  useAppStore.setState({ ...initialData(), ready: true, ledgerPending: true, ledger: [entry('added-meanwhile', 3)] });
  render(<UiProvider locale="en"><Balance /></UiProvider>);
  expect(screen.getByRole('status').textContent).toBe('Loading your progress…');
  expect(screen.queryByText(/balance/)).toBeNull();
  act(() => useAppStore.setState({ ledger: [entry('earlier', 40), entry('added-meanwhile', 3)], ledgerPending: false }));
  expect(screen.getByText('balance 43')).toBeTruthy();
  expect(screen.queryByRole('status')).toBeNull();
});
