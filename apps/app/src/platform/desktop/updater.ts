// Self-update through the desktop shell: check for a release, download it with progress
// events, install it (the shell verifies its signature first).
import { invoke } from '@/platform/shell';
import { listenDesktop } from './events';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export type ReleaseRecord = {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
};

export type Update = ReleaseRecord & {
  download(onEvent?: (e: DownloadEvent) => void): Promise<void>;
  install(): Promise<void>;
  downloadAndInstall(onEvent?: (e: DownloadEvent) => void): Promise<void>;
};

let channels = 0;

/** The shell sends one download's events on a channel of its own, named by the page. */
export function downloadEventName(channel: string): string {
  return `updater://download/${channel}`;
}

async function withChannel(command: string, version: string, onEvent?: (e: DownloadEvent) => void): Promise<void> {
  const channel = `dl-${Date.now().toString(36)}-${++channels}`;
  const stop = onEvent ? listenDesktop<DownloadEvent>(downloadEventName(channel), onEvent) : () => {};
  try {
    await invoke(command, { channel, version });
  } finally {
    stop();
  }
}

/** The newer release, or null when this program is up to date. */
export async function check(): Promise<Update | null> {
  const found = await invoke<ReleaseRecord | null>('plugin:updater|check');
  if (!found) return null;
  const { version } = found;
  return {
    ...found,
    download: (onEvent) => withChannel('plugin:updater|download', version, onEvent),
    install: async () => {
      await invoke('plugin:updater|install', { version });
    },
    downloadAndInstall: (onEvent) => withChannel('plugin:updater|download_and_install', version, onEvent),
  };
}
