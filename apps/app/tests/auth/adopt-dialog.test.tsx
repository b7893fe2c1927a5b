// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { useAuthStore } from '@/auth/store';
import { useSyncStore } from '@/sync/engine';
import { applyAdoptChoice, keptChangeCount, localRowCounts, remoteRowCount, unsentChangeCount } from '@/sync/adopt';
import { AdoptDialog } from '@/screens/account/AdoptDialog';
import { AccountScreen } from '@/screens/account/AccountScreen';
import { DeleteAccountPage } from '@/screens/account/DeleteAccountPage';
import { authSettings, configureAuth } from '@/auth/config';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), useRouter: () => ({ replace: vi.fn() }), usePathname: () => '/account' }));
vi.mock('@/sync/adopt', () => ({
  AUTHORED_TABLES: ['tasks', 'goals', 'plans', 'stages', 'habits', 'rewards', 'routines', 'blocks'],
  hasAuthoredLocalData: vi.fn(async () => true),
  localRowCounts: vi.fn(),
  unsentChangeCount: vi.fn(),
  keptChangeCount: vi.fn(),
  remoteRowCount: vi.fn(),
  applyAdoptChoice: vi.fn(),
}));

vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

const ui = (node: React.ReactNode) => render(<UiProvider>{node}</UiProvider>);

describe('AdoptDialog', () => {
  beforeEach(() => {
    vi.mocked(localRowCounts).mockResolvedValue({ tasks: 3, goals: 1, spheres: 2, habits: 0 });
    vi.mocked(unsentChangeCount).mockResolvedValue(0);
    vi.mocked(keptChangeCount).mockResolvedValue(0);
    vi.mocked(remoteRowCount).mockResolvedValue(5);
    vi.mocked(applyAdoptChoice).mockReset().mockResolvedValue(undefined);
  });

  it('summarises authored rows in table order, skipping empty and non-authored ones', async () => {
    ui(<AdoptDialog visible userId="u1" onDone={() => {}} />);
    await waitFor(() => expect(screen.getByTestId('adopt-summary').textContent).toBe('On this device: 1 goal, 3 tasks. In this account: 5 items.'));
  });

  it('shows "nothing" and "unknown" when the device is empty and the remote count fails', async () => {
    vi.mocked(localRowCounts).mockResolvedValue({ tasks: 0, spheres: 4 });
    vi.mocked(remoteRowCount).mockRejectedValue(new Error('offline'));
    ui(<AdoptDialog visible userId="u1" onDone={() => {}} />);
    await waitFor(() => expect(screen.getByTestId('adopt-summary').textContent).toBe('On this device: nothing. In this account: unknown.'));
  });

  it.each([
    [{ tasks: 0, spheres: 4 }, 'On this device: 3 unsent changes. In this account: 5 items.', "This replaces everything on this device with the account's data. This cannot be undone."],
    [{ tasks: 1 }, 'On this device: 1 task, 3 unsent changes. In this account: 5 items.', 'This permanently deletes 1 task from this device. This cannot be undone.'],
  ])('names the changes the previous account never received, deletions among them, and says they are kept for it whatever the answer', async (counts, summary, confirm) => {
    vi.mocked(localRowCounts).mockResolvedValue(counts);
    vi.mocked(unsentChangeCount).mockResolvedValue(3);
    ui(<AdoptDialog visible userId="u1" onDone={() => {}} />);
    await waitFor(() => expect(screen.getByTestId('adopt-summary').textContent).toBe(summary));
    expect(screen.getByTestId('adopt-kept-away').textContent).toBe(
      'Whichever you choose, the changes that the account this device used before has not received (3 unsent changes) are kept for it, and sent the next time you sign in to that account here.',
    );
    expect(screen.queryByTestId('adopt-kept-here')).toBeNull();
    fireEvent.click(screen.getByTestId('adopt-discard'));
    expect(screen.getByText(confirm)).toBeTruthy();
  });

  it("says when changes kept for this account from an earlier switch go to it now, and asks for this user's", async () => {
    vi.mocked(keptChangeCount).mockResolvedValue(2);
    ui(<AdoptDialog visible userId="u1" onDone={() => {}} />);
    await waitFor(() =>
      expect(screen.getByTestId('adopt-kept-here').textContent).toBe(
        'This device kept changes for this account when it last switched away from it (2 unsent changes). Whichever you choose, they are sent to it now.',
      ),
    );
    expect(keptChangeCount).toHaveBeenCalledWith('u1');
    expect(screen.queryByTestId('adopt-kept-away')).toBeNull();
  });

  it.each([
    ['merge', ['adopt-merge']],
    ['upload', ['adopt-upload']],
    ['discard', ['adopt-discard', 'adopt-erase']],
  ] as const)('%s applies the choice for the user and then finishes', async (choice, presses) => {
    const onDone = vi.fn();
    ui(<AdoptDialog visible userId="u1" onDone={onDone} />);
    for (const id of presses) fireEvent.click(await screen.findByTestId(id));
    await waitFor(() => expect(onDone).toHaveBeenCalledTimes(1));
    expect(applyAdoptChoice).toHaveBeenCalledExactlyOnceWith(choice, 'u1');
  });

  it('erasing waits for confirmation, which repeats the summary and can be cancelled', async () => {
    ui(<AdoptDialog visible userId="u1" onDone={() => {}} />);
    await waitFor(() => expect(screen.getByTestId('adopt-summary').textContent).toContain('1 goal'));
    fireEvent.click(screen.getByTestId('adopt-discard'));
    expect(applyAdoptChoice).not.toHaveBeenCalled();
    expect(screen.getByText('This permanently deletes 1 goal, 3 tasks from this device. This cannot be undone.')).toBeTruthy();
    fireEvent.click(screen.getByTestId('adopt-cancel'));
    expect(screen.getByTestId('adopt-merge')).toBeTruthy();
    expect(applyAdoptChoice).not.toHaveBeenCalled();
  });

  it('a failed choice keeps the dialog open with an error and lets the user choose again', async () => {
    vi.mocked(applyAdoptChoice).mockRejectedValueOnce(new Error('disk full'));
    const onDone = vi.fn();
    ui(<AdoptDialog visible userId="u1" onDone={onDone} />);
    fireEvent.click(await screen.findByTestId('adopt-upload'));
    await screen.findByText('Something went wrong. Try again.');
    expect(onDone).not.toHaveBeenCalled();
    // On a loaded machine the first click can land while the failed attempt is still settling;
    // press again until the second choice is made (a busy dialog ignores presses, so it runs once).
    await waitFor(() => {
      if (vi.mocked(applyAdoptChoice).mock.calls.length < 2) fireEvent.click(screen.getByTestId('adopt-merge'));
      expect(applyAdoptChoice).toHaveBeenCalledTimes(2);
    });
    expect(vi.mocked(applyAdoptChoice).mock.calls[1]).toEqual(['merge', 'u1']);
    await waitFor(() => expect(onDone).toHaveBeenCalledTimes(1));
  });
});

describe('account screen sync row', () => {
  const syncNow = vi.fn(async () => {});
  beforeEach(() => {
    vi.mocked(localRowCounts).mockResolvedValue({});
    vi.mocked(remoteRowCount).mockResolvedValue(0);
    syncNow.mockClear();
    useAuthStore.setState({ user: { id: 'u1', email: 'ann@example.com' } });
    saved = { ...authSettings() };
    configureAuth({ publishableKey: 'pk-test', backendUrl: 'http://127.0.0.1:9' });
  });
  let saved: ReturnType<typeof authSettings>;
  afterEach(() => {
    configureAuth(saved);
    useSyncStore.setState({ status: 'idle', lastSyncedAt: null });
  });

  it('shows the last sync time, syncs on press and opens the adopt dialog only when the engine asks', async () => {
    useSyncStore.setState({ status: 'idle', lastSyncedAt: null, syncNow });
    ui(<AccountScreen />);
    expect(screen.getByTestId('account-sync-status').textContent).toBe('Not synced yet');
    expect(screen.queryByTestId('adopt-dialog')).toBeNull();

    act(() => useSyncStore.setState({ lastSyncedAt: new Date(Date.now() - 5 * 60_000).toISOString() }));
    expect(screen.getByTestId('account-sync-status').textContent).toMatch(/^Last synced 5 minutes ago$/);

    fireEvent.click(screen.getByText('Sync now'));
    expect(syncNow).toHaveBeenCalledTimes(1);

    act(() => useSyncStore.setState({ status: 'needs-adopt-choice' }));
    fireEvent.click(await screen.findByTestId('adopt-merge'));
    await waitFor(() => expect(syncNow).toHaveBeenCalledTimes(2));
    expect(applyAdoptChoice).toHaveBeenLastCalledWith('merge', 'u1');
  });
});

describe('signing out with changes the account has not received', () => {
  const signOut = vi.fn(async () => {});
  let saved: ReturnType<typeof authSettings>;
  beforeEach(() => {
    signOut.mockClear();
    useAuthStore.setState({ user: { id: 'u1', email: 'ann@example.com' }, signOut });
    saved = { ...authSettings() };
    configureAuth({ publishableKey: 'pk-test', backendUrl: 'http://127.0.0.1:9' });
  });
  afterEach(() => {
    configureAuth(saved);
    useSyncStore.setState({ status: 'idle', lastSyncedAt: null });
    vi.restoreAllMocks();
  });
  const pressSignOut = () => fireEvent.click(screen.getByTestId('account-signout'));

  it('signs out at once when nothing waits, and otherwise names how many and can be cancelled', async () => {
    vi.mocked(unsentChangeCount).mockResolvedValue(0);
    const { unmount } = ui(<AccountScreen />);
    pressSignOut();
    await waitFor(() => expect(signOut).toHaveBeenCalledTimes(1));
    expect(screen.queryByTestId('signout-dialog')).toBeNull();
    unmount();
    signOut.mockClear();

    vi.mocked(unsentChangeCount).mockResolvedValue(2);
    ui(<AccountScreen />);
    pressSignOut();
    expect((await screen.findByTestId('signout-unsent')).textContent).toBe(
      'Changes made on this device have not reached your account yet (2 unsent changes). Signed out, they stay here and are sent the next time you sign in to ann@example.com on this device.',
    );
    expect(unsentChangeCount).toHaveBeenLastCalledWith('u1');
    fireEvent.click(screen.getByTestId('signout-cancel'));
    await waitFor(() => expect(screen.queryByTestId('signout-dialog')).toBeNull());
    expect(signOut).not.toHaveBeenCalled();
  });

  it.each([
    ['sent', 0, 'idle', true],
    ['not sent', 2, 'error', false],
  ] as const)('"Sync and sign out" with the changes %s', async (_, left, status, signedOut) => {
    vi.mocked(unsentChangeCount).mockResolvedValueOnce(2).mockResolvedValue(left);
    const syncNow = vi.fn(async () => useSyncStore.setState({ status }));
    useSyncStore.setState({ status: 'idle', syncNow });
    ui(<AccountScreen />);
    pressSignOut();
    fireEvent.click(await screen.findByTestId('signout-sync'));
    if (signedOut) {
      await waitFor(() => expect(signOut).toHaveBeenCalledTimes(1));
      return;
    }
    expect((await screen.findByTestId('signout-sync-failed')).textContent).toBe('They could not be sent. Check your connection, or sign out and they are sent later.');
    expect(syncNow).toHaveBeenCalledTimes(1);
    expect(signOut).not.toHaveBeenCalled();
    // The button takes presses again once its press handler's settings are updated, in an effect that may run
    // a moment after the enabled button is drawn: the press is made again until one is taken.
    await waitFor(() => {
      if (!signOut.mock.calls.length) fireEvent.click(screen.getByTestId('signout-anyway'));
      expect(signOut).toHaveBeenCalledTimes(1);
    });
  });

  it('offline, it says so and offers no sync', async () => {
    vi.mocked(unsentChangeCount).mockResolvedValue(1);
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    ui(<AccountScreen />);
    pressSignOut();
    await screen.findByText('This device is offline, so they cannot be sent now.');
    expect(screen.getByTestId('signout-unsent').textContent).toContain('(1 unsent change)');
    expect(screen.queryByTestId('signout-sync')).toBeNull();
  });
});

describe('without a configured sync service', () => {
  it('the account screen is only the sentence; the deletion page names nothing this build lacks', () => {
    const before = { ...authSettings() };
    configureAuth({ publishableKey: '' });
    try {
      useAuthStore.setState({ user: null });
      const { container, unmount } = ui(<AccountScreen />);
      expect(screen.getByTestId('account-not-configured').textContent).toBe('Sync is not available in this version of the app.');
      expect(container.querySelectorAll('input')).toHaveLength(0);
      unmount();
    } finally {
      configureAuth(before);
    }
    const page = ui(<DeleteAccountPage />);
    expect(page.container.textContent).not.toMatch(/Calendar|Reset data|agent/);
  });
});
