// @vitest-environment jsdom
// Deleting a linked calendar at the calendar service: how each answer is read, and the calendar list's
// confirm step against the real store (the menu offers it only for a calendar that is not the primary one).
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Calendar } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { deleteCalendarInGoogle, provideDeleteDeps, type DeleteDeps } from '@/screens/schedule/google-delete';
import { CalendarList } from '@/screens/schedule/Panel';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/schedule', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

class ApiErr extends Error {
  constructor(public status: number, public rateLimit = false) {
    super(`status ${status}`);
  }
}
class Expired extends Error {}
const ME = 'me@example.com';
type Step = 'ok' | ApiErr | Expired | Error | Record<string, unknown>;

/** Service stand-in: the list-entry reads answer `entries` in turn, the delete answers `del`. */
function deps(entries: Step[], del: Step = 'ok') {
  const calls = { removed: 0, reads: 0 };
  const answer = async (s: Step) => {
    if (s instanceof Error) throw s;
    return s;
  };
  const d: DeleteDeps = {
    token: async () => 'tok',
    email: async () => ME,
    entry: async () => {
      const s = entries[Math.min(calls.reads++, entries.length - 1)];
      return (await answer(s === 'ok' ? { id: 'c', summary: 'Work', accessRole: 'owner', dataOwner: ME } : s)) as never;
    },
    remove: async () => {
      calls.removed++;
      await answer(del);
    },
    isExpired: (e) => e instanceof Expired,
    apiStatus: (e) => (e instanceof ApiErr ? { status: e.status, rateLimit: e.rateLimit } : null),
  };
  return { d, calls };
}

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));
afterEach(() => {
  provideDeleteDeps(null);
  cleanup();
  vi.restoreAllMocks();
});

describe('deleteCalendarInGoogle', () => {
  it.each<[string, Step[], Step, string | null, number]>([
    // case, list-entry answers, delete answer, result, deletes sent
    ['an owned calendar is deleted', ['ok'], 'ok', null, 1],
    ['the primary calendar', [{ id: 'c', summary: 'W', primary: true }], 'ok', 'primary', 0],
    ['a reader role', [{ id: 'c', summary: 'W', accessRole: 'reader' }], 'ok', 'notOwner', 0],
    ['another data owner (case ignored)', [{ id: 'c', summary: 'W', accessRole: 'owner', dataOwner: 'Someone@Else.com' }], 'ok', 'notOwner', 0],
    ['same owner in other case', [{ id: 'c', summary: 'W', accessRole: 'owner', dataOwner: 'ME@example.com' }], 'ok', null, 1],
    ['lookup 404', [new ApiErr(404)], 'ok', 'notFound', 0],
    ['lookup rate limit', [new ApiErr(403, true)], 'ok', 'rateLimited', 0],
    ['lookup with an expired grant', [new Expired()], 'ok', 'expired', 0],
    ['lookup network failure', [new Error('offline')], 'ok', 'failed', 0],
    ['delete refused 403', ['ok'], new ApiErr(403), 'notOwner', 1],
    ['delete 410', ['ok'], new ApiErr(410), 'notFound', 1],
    ['delete 400', ['ok'], new ApiErr(400), 'failed', 1],
    ['delete 503, calendar then gone', ['ok', new ApiErr(404)], new ApiErr(503), null, 1],
    ['delete timed out, calendar still there', ['ok', 'ok'], new Error('timeout'), 'unknown', 1],
    ['delete 500, second lookup fails too', ['ok', new ApiErr(500)], new ApiErr(500), 'unknown', 1],
  ])('%s', async (_case, entries, del, result, deletes) => {
    const { d, calls } = deps(entries, del);
    provideDeleteDeps(d);
    expect(await deleteCalendarInGoogle('c')).toBe(result);
    expect(calls.removed).toBe(deletes);
  });

  it('no token or no connected e-mail fails without asking the service', async () => {
    for (const miss of ['token', 'email'] as const) {
      const { d, calls } = deps(['ok']);
      provideDeleteDeps({ ...d, [miss]: async () => null });
      expect(await deleteCalendarInGoogle('c')).toBe('failed');
      expect(calls.reads + calls.removed).toBe(0);
    }
  });
});

describe('the calendar list', () => {
  const T0 = '2026-03-01T10:00:00.000Z';
  const cal = (id: string, name: string, googleCalendarId: string): Calendar =>
    ({ id, name, colorKey: '#3366cc', googleCalendarId, createdAt: T0, updatedAt: T0 }) as Calendar;
  const mount = () => render(<UiProvider locale="en"><CalendarList onVisibilityChange={() => {}} connectedEmail={ME} /></UiProvider>);
  const ids = () => useAppStore.getState().calendars.map((c) => c.id);

  beforeAll(async () => {
    await setupStore({ hydrate: false });
  });
  beforeEach(() => {
    useAppStore.setState({ ...initialData(), ready: true, calendars: [cal('k1', 'Mine', ME), cal('k2', 'Team', 'team@group.example'), cal('k3', 'Main', 'primary')] } as never);
  });

  it.each([
    ['["k2",3]', ['k2', 3]],
    ['{"k2":true}', []],
    ['5', []],
  ])('a stored hidden list %s hides %j', (stored, hidden) => {
    localStorage.setItem('tallowind-visible-calendars', stored);
    const seen = vi.fn();
    render(<UiProvider locale="en"><CalendarList onVisibilityChange={seen} connectedEmail={ME} /></UiProvider>);
    localStorage.removeItem('tallowind-visible-calendars');
    expect(seen).toHaveBeenLastCalledWith(hidden);
    expect(screen.getByRole('button', { name: 'Options for Team' })).toBeTruthy();
  });

  it('offers deletion at the service only for a calendar that is not the account primary', () => {
    mount();
    for (const [name, offered] of [['Mine', false], ['Main', false], ['Team', true]] as const) {
      fireEvent.click(screen.getByRole('button', { name: `Options for ${name}` }));
      expect(!!screen.queryByRole('button', { name: 'Delete in Google...' })).toBe(offered);
      fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    }
  });

  it('a refusal shows its text and offers removal from the app instead; a deletion removes the calendar', async () => {
    const refused = deps(['ok'], new ApiErr(403));
    provideDeleteDeps(refused.d);
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Options for Team' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete in Google...' }));
    expect(screen.getByText('Delete "Team" in Google Calendar?')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete calendar' })));
    expect(await screen.findByText(/Only the calendar's owner can delete it in Google/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Delete calendar' })).toBeNull();
    expect(ids()).toContain('k2');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Remove from tallowind' })));
    await vi.waitFor(() => expect(ids()).not.toContain('k2'));

    // a failure that may be retried keeps "Delete calendar"; the retry that succeeds removes the calendar
    const flaky = deps(['ok'], new ApiErr(400));
    provideDeleteDeps(flaky.d);
    fireEvent.click(screen.getByRole('button', { name: 'Options for Main' }));
    expect(screen.queryByRole('button', { name: 'Delete in Google...' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    useAppStore.setState({ calendars: [...useAppStore.getState().calendars, cal('k4', 'Club', 'club@group.example')] });
    fireEvent.click(await screen.findByRole('button', { name: 'Options for Club' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete in Google...' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete calendar' })));
    expect(await screen.findByText(/Couldn't delete the calendar in Google/)).toBeTruthy();
    provideDeleteDeps(deps(['ok']).d);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete calendar' })));
    await vi.waitFor(() => expect(ids()).not.toContain('k4'));
    expect(screen.queryByText(/Google Calendar\?/)).toBeNull();
  });
});
