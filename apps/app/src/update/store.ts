// The update store: checks for a release through the platform's adapter, downloads it with a
// progress figure, installs it and restarts. Failures never escape: each becomes `error` and a
// phase from which the user can try again.
import { create } from 'zustand';

export type UpdatePhase = 'idle' | 'checking' | 'available' | 'downloading' | 'installing' | 'ready' | 'error';
export type UpdateError = 'check' | 'download' | 'install';

export interface UpdateAdapter {
  check(): Promise<{ version: string } | null>;
  /** Reports the fraction done (null: size unknown) and, where known, the bytes received and the total. */
  download(report: (fraction: number | null, bytes?: DownloadBytes) => void): Promise<void>;
  /** "cancelled": the user turned the install down; "permission-pending": the system asks first, and the
   * install resumes when the app is back in the foreground. */
  install(): Promise<InstallAnswer>;
  restart(): Promise<void>;
}

export type InstallAnswer = 'needs-restart' | 'cancelled' | 'permission-pending';

export interface DownloadBytes {
  received: number;
  total: number | null;
}

export interface UpdateState {
  phase: UpdatePhase;
  version: string | null;
  progress: number | null;
  /** Bytes of the download in flight, for the settings row; null outside a download. */
  bytes: DownloadBytes | null;
  error: UpdateError | null;
  lastCheckAt: number | null;
  lastSuccessAt: number | null;
  check(options?: { manual?: boolean }): Promise<void>;
  update(): Promise<void> | undefined;
  restart(): Promise<void>;
  /** Back in the foreground: resumes an install that waited for a permission, or unsticks "installing". */
  onForeground(): Promise<void> | undefined;
}

export const CHECK_INTERVAL_MS = 21_600_000;

export const shouldAutoCheck = (lastCheckAt: number | null, now: number) => lastCheckAt === null || now - lastCheckAt >= CHECK_INTERVAL_MS;

const INITIAL = { phase: 'idle', version: null, progress: null, bytes: null, error: null, lastCheckAt: null, lastSuccessAt: null } as const;

let adapter: UpdateAdapter | null = null;
let run: Promise<void> | null = null;
let runToken: object | null = null;
// The version whose download finished (an install that was turned down needs no second download), and
// whether an install waits for the app to come back from the system's permission question.
let downloaded: string | null = null;
let resumeInstall = false;
let clock: () => number = () => Date.now();

/** Tests give the store a fixed clock. */
export function setUpdateClock(now: () => number): void {
  clock = now;
}

export const useUpdateStore = create<UpdateState>()((set, get) => ({
  ...INITIAL,

  async check(options) {
    const manual = !!options?.manual;
    const a = adapter;
    const start = get();
    if (!a || !['idle', 'error', 'available'].includes(start.phase)) return;
    const now = clock();
    if (!manual && !shouldAutoCheck(start.lastCheckAt, now)) return;
    set({ phase: 'checking', lastCheckAt: now, ...(manual ? { error: null } : {}) });
    const known = start.version;
    try {
      const found = await a.check();
      if (adapter !== a || get().phase !== 'checking') return;
      const current = get().error;
      const error = !found || found.version !== known || current === 'check' ? null : current;
      if (!found || found.version !== downloaded) downloaded = null;
      set({ phase: found ? 'available' : 'idle', version: found ? found.version : null, error, lastSuccessAt: clock() });
    } catch {
      if (adapter !== a || get().phase !== 'checking') return;
      if (manual) set(known ? { phase: 'available', error: 'check' } : { phase: 'error', error: 'check' });
      else set({ phase: start.phase, error: start.error });
    }
  },

  update() {
    if (run) return run;
    const a = adapter;
    if (!a || get().phase !== 'available') return undefined;
    return startRun(a, downloaded !== null && downloaded === get().version);
  },

  onForeground() {
    if (run || !adapter) return undefined;
    if (resumeInstall && get().phase === 'available') {
      resumeInstall = false;
      return startRun(adapter, true);
    }
    if (get().phase === 'installing') set({ phase: 'available' });
    return undefined;
  },

  async restart() {
    const a = adapter;
    if (!a || get().phase !== 'ready') return;
    set({ error: null });
    try {
      await a.restart();
    } catch {
      set({ error: 'install' });
    }
  },
}));

/** Downloads (unless done before) and installs; the store's one run at a time. */
function startRun(a: UpdateAdapter, skipDownload: boolean): Promise<void> {
  const set = useUpdateStore.setState;
  // A token made before the run starts: the adapter may report synchronously.
  const token = {};
  runToken = token;
  resumeInstall = false;
  const live = () => adapter === a && runToken === token;
  const mine: Promise<void> = (async () => {
    const version = useUpdateStore.getState().version;
    if (!skipDownload) {
      set({ phase: 'downloading', progress: null, bytes: null, error: null });
      try {
        await a.download((p, bytes) => {
          if (live()) set({ progress: p === null ? null : Math.min(1, Math.max(0, p)), bytes: bytes ?? null });
        });
      } catch {
        if (live()) set({ phase: 'available', progress: null, bytes: null, error: 'download' });
        return;
      }
      if (!live()) return;
      downloaded = version;
    }
    set({ phase: 'installing', progress: null, bytes: null, error: null });
    try {
      const answer = await a.install();
      if (!live()) return;
      if (answer === 'needs-restart') set({ phase: 'ready' });
      else {
        resumeInstall = answer === 'permission-pending';
        set({ phase: 'available' });
      }
    } catch {
      downloaded = null;
      if (live()) set({ phase: 'available', error: 'install' });
    }
  })().finally(() => {
    if (runToken === token) runToken = null;
    if (run === mine) run = null;
  });
  run = mine;
  return mine;
}

/** Installs the adapter (or none), forgets any run in flight and resets the state. */
export function setUpdateAdapter(next: UpdateAdapter | null): void {
  adapter = next;
  run = null;
  runToken = null;
  downloaded = null;
  resumeInstall = false;
  useUpdateStore.setState({ ...INITIAL });
}

export type SettingsStatus = 'checking' | 'upToDate' | 'found' | 'downloading' | 'installing' | 'ready' | 'failed';

export function settingsStatus(s: Pick<UpdateState, 'phase' | 'error' | 'lastSuccessAt'>): SettingsStatus | null {
  switch (s.phase) {
    case 'checking':
      return 'checking';
    case 'error':
      return s.error === 'check' ? 'failed' : null;
    case 'available':
      return s.error === 'check' ? 'failed' : 'found';
    case 'downloading':
    case 'installing':
    case 'ready':
      return s.phase;
    case 'idle':
      return s.lastSuccessAt !== null ? 'upToDate' : null;
  }
}
