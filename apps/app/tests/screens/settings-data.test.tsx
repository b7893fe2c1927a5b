// @vitest-environment jsdom
// The Data section against the file and folder services' answers: a refused folder move says that
// nothing changed, the move is announced only once a folder is chosen, long work shows its progress,
// and import and erase are refused while signed in.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { UiProvider } from '@/components';
import { useAuthStore } from '@/auth/store';

vi.mock('react-native-svg', () => import('../components/svgStub'));
const files = vi.hoisted(() => ({
  chooseDataDir: vi.fn(),
  clearCustomDataDir: vi.fn(async () => {}),
  exportToJsonFile: vi.fn(async () => true),
  getCurrentDataFilePath: vi.fn(async () => '/home/u/.local/share/tallowind/tallowind.db'),
  importFromJsonFile: vi.fn(),
  BackupFileTooLargeError: class BackupFileTooLargeError extends Error {},
}));
vi.mock('@/platform/data-files', () => files);
vi.mock('@/platform/shell', () => ({ isDesktopShell: () => true, invoke: vi.fn(async () => null) }));

const { DataSection } = await import('@/screens/settings/DataSection');
const { ImportNotice } = await import('@/screens/settings/ImportNotice');
const { useImportOutcome } = await import('@/screens/settings/importOutcome');
const { useAppStore } = await import('@/store');
const transfer = await import('@/store/transfer');
const crypto = await import('@/store/export-crypto');
const { useLongWork } = await import('@/screens/settings/longWork');
const { ProgressLine } = await import('@/screens/settings/ui');
const toast = vi.fn();
const mount = () => render(<UiProvider locale="en"><DataSection showToast={toast} /></UiProvider>);
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const settle = () => act(async () => {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
});

beforeEach(() => {
  toast.mockReset();
  useAuthStore.setState({ status: 'signed-out', user: null } as never);
});
afterEach(cleanup);

test('a folder the host cannot move to: the toast says nothing changed, the row keeps its folder', async () => {
  files.chooseDataDir.mockRejectedValueOnce(new Error('Permission denied (os error 13)'));
  mount();
  await settle();
  press('Choose');
  await settle();
  expect(toast).toHaveBeenCalledWith('The database could not be moved: nothing changed and your data stays where it was. Permission denied (os error 13)');
  expect(screen.getByText('Default app folder')).toBeTruthy();
  expect(screen.queryByRole('button', { name: 'Reset' })).toBeNull();
});

test('"Moving the database..." shows once a folder is chosen, not while the folder dialog is open', async () => {
  let answer!: (dir: string | null) => void;
  let moved!: () => void;
  files.chooseDataDir.mockImplementationOnce(async (onChosen?: (dir: string) => void) => {
    const dir = await new Promise<string | null>((r) => (answer = r));
    if (dir === null) return null;
    onChosen?.(dir);
    await new Promise<void>((r) => (moved = r));
    return dir;
  });
  mount();
  await settle();
  press('Choose');
  await settle();
  expect(screen.queryByText('Moving the database...')).toBeNull();
  await act(async () => answer('/data/new'));
  expect(screen.getByText('Moving the database...')).toBeTruthy();
  await act(async () => moved());
  await settle();
  expect(screen.queryByText('Moving the database...')).toBeNull();
  expect(toast).toHaveBeenCalledWith('Folder: /data/new');
});

test('long work whose yields starve the page\'s timers still shows its progress once it has run a second', async () => {
  // Timers never fire here, as under the key derivation's scheduler.yield in chromium; the clock moves on.
  vi.useFakeTimers();
  let clock = 0;
  const seen: (string | null)[] = [];
  function Probe() {
    const work = useLongWork(() => clock);
    return (
      <button
        onClick={() =>
          void work.run('Working...', async (report) => {
            report('Deriving the key...', 0.1);
            seen.push(document.querySelector('[role=progressbar]')?.textContent ?? null);
            clock = 1200;
            report('Deriving the key...', 0.4);
            seen.push(document.querySelector('[role=progressbar]')?.textContent ?? null);
          })
        }
      >
        {work.shown ? <ProgressLine label={work.shown.label} fraction={work.shown.fraction} /> : 'idle'}
      </button>
    );
  }
  try {
    render(<UiProvider locale="en"><Probe /></UiProvider>);
    await act(async () => fireEvent.click(screen.getByRole('button')));
    expect(seen).toEqual([null, 'Deriving the key... 40%']);
  } finally {
    vi.useRealTimers();
  }
});

test('the default folder\'s name follows a live language switch', async () => {
  const view = mount();
  await settle();
  expect(screen.getByText('Default app folder')).toBeTruthy();
  view.rerender(<UiProvider locale="de"><DataSection showToast={toast} /></UiProvider>);
  expect(screen.getByText('Standardordner der App')).toBeTruthy();
});

test('import and erase while signed in open nothing', async () => {
  useAuthStore.setState({ status: 'signed-in', user: { id: 'u', email: 'a@b.c', passwordless: false } } as never);
  mount();
  press('Import');
  press('Reset data');
  await settle();
  expect(files.importFromJsonFile).not.toHaveBeenCalled();
  expect(toast).toHaveBeenCalledTimes(2);
  expect(toast.mock.calls[0][0]).toMatch(/^Sign out of sync first/);
  expect(screen.queryByText('Delete all data?')).toBeNull();
});

test.each([
  ['a list longer than an import takes', () => ({ tasks: new Array(100_001).fill({}) }), () => '{}', 'Exported, but an import takes at most 100,000 rows of tasks and this file has 100,001: it cannot be imported back as it is'],
  ['a text longer than an import takes', () => ({}), () => 'x'.repeat(50_000_001), 'Exported, but an import takes at most 50,000,000 characters and this file has 50,000,001: it cannot be imported back as it is'],
  ['a state an import takes back', () => ({}), () => '{}', 'Exported'],
])('an export of %s is written, and the toast says whether it can come back', async (_what, lists, text, said) => {
  const before = useAppStore.getState();
  useAppStore.setState({ ...lists(), exportState: text } as never);
  try {
    mount();
    press('Export JSON');
    await settle();
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: 'Export' }).at(-1)!));
    await settle();
    expect(files.exportToJsonFile).toHaveBeenCalled();
    expect(toast).toHaveBeenCalledWith(said);
  } finally {
    useAppStore.setState(before, true);
  }
});

test('a protected export waits until the password is typed the same twice, and says so when the second differs', async () => {
  const before = useAppStore.getState();
  useAppStore.setState({ exportState: () => '{"ledger": []}' } as never);
  const sealed = vi.spyOn(crypto, 'encryptExport').mockImplementation(async (text, password) => `sealed ${password} ${text}`);
  const writes = files.exportToJsonFile.mock.calls.length;
  try {
    mount();
    press('Export JSON');
    await act(async () => fireEvent.click(screen.getByRole('switch', { name: 'Protect with password' })));
    const submit = screen.getByTestId('export-submit');
    const type = (testId: string, text: string) => act(async () => fireEvent.change(screen.getByTestId(testId), { target: { value: text } }));
    const differs = () => screen.queryByText('The passwords do not match');
    // typed in the first field, then the second; whether Export is allowed, whether the mismatch is said
    const steps: [string, string, boolean, boolean][] = [
      ['correct horse', '', false, false],
      ['correct horse', 'correct h', false, false],
      ['correct horse', 'correct hirse', false, true],
      ['correct horsf', 'correct horse', false, true],
      ['correct horse', 'correct horse', true, false],
      ['short', 'short', false, false],
    ];
    for (const [first, second, allowed, said] of steps) {
      await type('export-password', first);
      await type('export-password-again', second);
      expect([submit.getAttribute('aria-disabled') !== 'true', !!differs()], `${first} / ${second}`).toEqual([allowed, said]);
    }
    // Enter in the second field with half of it typed says why nothing happened.
    await type('export-password', 'correct horse');
    await type('export-password-again', 'correct');
    await act(async () => fireEvent.keyDown(screen.getByTestId('export-password-again'), { key: 'Enter', nativeEvent: { key: 'Enter' } }));
    expect(differs()).toBeTruthy();
    expect(screen.getByTestId('export-password-again').getAttribute('aria-invalid')).toBe('true');
    expect(files.exportToJsonFile).toHaveBeenCalledTimes(writes);
    await type('export-password-again', 'correct horse');
    expect(differs()).toBeNull();
    await act(async () => fireEvent.click(submit));
    await settle();
    expect(files.exportToJsonFile).toHaveBeenCalledTimes(writes + 1);
    expect(files.exportToJsonFile).toHaveBeenLastCalledWith('sealed correct horse {"ledger": []}', expect.stringMatching(/\.tallowind\.json$/));
    expect(toast).toHaveBeenCalledWith('Exported');
  } finally {
    sealed.mockRestore();
    useAppStore.setState(before, true);
  }
});

test('a backup file too large to import is named in the toast, and nothing is imported', async () => {
  files.importFromJsonFile.mockRejectedValueOnce(new files.BackupFileTooLargeError('the file has 209715200 bytes, more than an import takes (200000000)'));
  mount();
  press('Import');
  await settle();
  expect(toast).toHaveBeenCalledWith('Invalid file: the file has 209715200 bytes, more than an import takes (200000000)');
});

test.each([
  ['write-failed', 'The import failed: nothing changed', 'The backup holds two entries with the same id. Your data is as it was before the import.'],
  ['rollback-failed', 'The import failed, and your data could not be written back', 'The backup holds two entries with the same id. Export your data now'],
] as const)('an import that ends %s after the user left Settings is told, with its cause, on the screen they are on until dismissed', async (result, title, body) => {
  const before = useAppStore.getState();
  let answer!: (r: string) => void;
  useAppStore.setState({ importState: () => new Promise((r) => (answer = r)) } as never);
  const failure = vi.spyOn(transfer, 'lastImportFailure').mockReturnValue({ reason: 'same-id', detail: 'UNIQUE constraint failed: rewards.id' });
  files.importFromJsonFile.mockResolvedValueOnce('{"ledger": []}');
  try {
    const view = mount();
    press('Import');
    await settle();
    view.unmount();
    // Another screen: the notice is drawn above every route.
    render(<UiProvider locale="en"><ImportNotice /></UiProvider>);
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => answer(result));
    const alert = screen.getByRole('alert').textContent;
    expect(alert).toContain(title);
    expect(alert).toContain(body);
    expect(alert).toContain('Database: UNIQUE constraint failed: rewards.id');
    expect(alert).not.toMatch(/Saved in memory/);
    expect(toast).not.toHaveBeenCalled();
    press('Got it');
    expect(screen.queryByRole('alert')).toBeNull();
  } finally {
    failure.mockRestore();
    useAppStore.setState(before, true);
  }
});

// Last in the file: it loads the modules again, as a reload does.
test('a failed import\'s notice is read back after a reload, until it is dismissed', async () => {
  useImportOutcome.getState().hold({ result: 'write-failed', reason: 'disk-full', detail: 'database or disk is full' });
  const reloaded = async () => {
    cleanup();
    vi.resetModules();
    const [m, ui] = await Promise.all([import('@/screens/settings/ImportNotice'), import('@/components')]);
    render(<ui.UiProvider locale="de"><m.ImportNotice /></ui.UiProvider>);
  };
  await reloaded();
  expect(screen.getByRole('alert').textContent).toContain('Der Import ist fehlgeschlagen: nichts wurde geändert');
  expect(screen.getByRole('alert').textContent).toContain('Der Datenträger ist voll.');
  press('Verstanden');
  await reloaded();
  expect(screen.queryByRole('alert')).toBeNull();
});
