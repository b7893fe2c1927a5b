// @vitest-environment jsdom
// A screen whose figures come from the ledger shows none of them before the ledger is in: a level or a
// balance drawn from the part read so far would be a wrong number that later changes.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { Text } from 'react-native';
import { UiProvider } from '@/components';
import type { LedgerEntry } from '@/rules/types';
import { initialData, selectCoinBalance, useAppStore } from '@/store';
import { withLedger } from '@/screens/shared/LedgerGate';
import { TaskRow } from '@/screens/shared/TaskRow';
import { TODAY_FLOW_TEXT } from '@/screens/shared/texts';
import { useCompletionFlow } from '@/screens/shared/useCompletionFlow';
import { holdLedgerReads, setupStore } from '../store/harness';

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

test('a task ticked while the ledger is read shows checked at once, then is done and told once it is in', async () => {
  const h = await setupStore({ hydrate: false });
  const T0 = '2025-01-01T00:00:00.000Z';
  await h.db.exec(`insert into ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at) values ('e1', ?, 'task', 'old', 580, 55, 'paid', ?)`, [T0, T0], 'run');
  await h.db.exec(`insert into tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, created_at, updated_at) values ('t', 'Water the plants', 'single', 'easy', 20, 'open', '[]', 0, '[]', ?, ?)`, [T0, T0], 'run');
  const release = holdLedgerReads(h);
  useAppStore.setState(initialData());
  await useAppStore.getState().hydrate({ deferLedger: true });
  function Row() {
    const flow = useCompletionFlow(TODAY_FLOW_TEXT);
    const task = useAppStore((s) => s.tasks.find((x) => x.id === 't'))!;
    return <>
      <TaskRow task={task} divider={false} spheres={[]} todayKey="2025-01-01" onToggle={flow.toggle} />
      {flow.overlays}
    </>;
  }
  render(<UiProvider locale="en"><Row /></UiProvider>);
  const box = () => screen.getByRole('checkbox', { name: 'Water the plants' });
  fireEvent.click(box());
  expect(box().getAttribute('aria-checked')).toBe('true');
  // Checked from the press on: never drawn open again between the ledger coming in and the completion.
  const drawn: (string | null)[] = [];
  new MutationObserver(() => drawn.push(box().getAttribute('aria-checked'))).observe(box(), { attributes: true, attributeFilter: ['aria-checked'] });
  expect(useAppStore.getState().tasks[0].status).toBe('open');
  expect(screen.queryByRole('status')).toBeNull();
  await act(async () => {
    release();
    await vi.waitFor(() => expect(useAppStore.getState().ledgerPending).toBe(false));
  });
  await vi.waitFor(() => expect(screen.getByRole('status').textContent).toContain('+20 XP'));
  expect(useAppStore.getState().tasks[0].status).toBe('done');
  expect(useAppStore.getState().ledger.filter((e) => e.sourceId === 't')).toHaveLength(1);
  expect(box().getAttribute('aria-checked')).toBe('true');
  expect(drawn).not.toContain('false');
  await h.flush();
});
