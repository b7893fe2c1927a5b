// File operations of the page: the data folder (moved by the host), the database file's path, and
// JSON files through the shell's dialogs in the desktop shell or a download and a file input in a
// browser.
import { clearPref, FOLDER_DIALOG_TITLE, getCustomDataDir, getStoredLocale, setCustomDataDir } from './prefs';
import { invoke, isDesktopShell } from './shell';
// The host's file commands carry bytes as Base64: tens of MiB for a backup, so the engine's codec.
import { decodeBase64 as fromBase64, encodeBase64 as toBase64, utf8Bytes } from '@/store/base64';
import { IMPORT_MAX_CHARS } from '@/store/import-validation';

const JSON_FILTER = [{ name: 'JSON', extensions: ['json'] }];

// The largest file that can hold a backup an import takes: its text at 3 UTF-8 bytes a character,
// and a protected file carries that as Base64 (4 bytes to 3). A larger one is refused unread.
export const IMPORT_MAX_FILE_BYTES = 4 * IMPORT_MAX_CHARS;

export class BackupFileTooLargeError extends Error {
  constructor(readonly bytes: number) {
    super(`the file has ${bytes} bytes, more than an import takes (${IMPORT_MAX_FILE_BYTES})`);
    this.name = 'BackupFileTooLargeError';
  }
}

/** Shows the folder dialog, then moves the database there; `onChosen` hears of the folder before the move. */
export async function chooseDataDir(onChosen?: (dir: string) => void): Promise<string | null> {
  if (!isDesktopShell()) return null;
  const picked = await invoke('plugin:dialog|open', {
    directory: true,
    multiple: false,
    title: FOLDER_DIALOG_TITLE[getStoredLocale()],
  });
  if (typeof picked !== 'string') return null;
  onChosen?.(picked);
  await invoke('db_relocate', { newDir: picked });
  setCustomDataDir(picked);
  return picked;
}

/** Only forgets the folder: the caller has moved the database back with db_relocate first. */
export async function clearCustomDataDir(): Promise<void> {
  clearPref('customDataDir');
}

const join = (...paths: string[]) => invoke<string>('plugin:path|join', { paths });

export async function getCurrentDataFilePath(): Promise<string> {
  const custom = getCustomDataDir();
  if (custom) return join(custom, 'tallowind.db');
  const appData = await invoke<string>('plugin:path|resolve_directory', { directory: 'AppData' });
  return join(await join(appData, 'tallowind'), 'tallowind.db');
}

export async function exportToJsonFile(text: string, fileName: string): Promise<boolean> {
  if (isDesktopShell()) {
    const path = await invoke('plugin:dialog|save', { defaultPath: fileName, filters: JSON_FILTER });
    if (typeof path !== 'string') return false;
    await invoke('plugin:fs|write_file', { path, data: toBase64(utf8Bytes(text)) });
    return true;
  }
  try {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    try {
      const a = document.createElement('a');
      a.href = url;
      a.download = fileName;
      a.click();
    } finally {
      URL.revokeObjectURL(url);
    }
    return true;
  } catch {
    return false;
  }
}

export async function importFromJsonFile(): Promise<string | null> {
  if (isDesktopShell()) {
    const path = await invoke('plugin:dialog|open', { multiple: false, filters: JSON_FILTER });
    if (typeof path !== 'string') return null;
    const data = await invoke<string>('plugin:fs|read_file', { path, maxBytes: IMPORT_MAX_FILE_BYTES }).catch((e: unknown) => {
      const m = /the file has (\d+) bytes, more than/.exec(e instanceof Error ? e.message : String(e));
      throw m ? new BackupFileTooLargeError(Number(m[1])) : e;
    });
    // TextDecoder drops a leading byte-order mark and replaces invalid sequences.
    return new TextDecoder('utf-8').decode(fromBase64(data));
  }
  return new Promise<string | null>((resolve, reject) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'application/json';
    // A chooser closed without a file fires "cancel", not "change": answer null then too.
    input.addEventListener('cancel', () => resolve(null), { once: true });
    if (!('oncancel' in (input as object))) {
      // Older engines: the window regains focus when the chooser closes; a change comes first.
      window.addEventListener('focus', () => setTimeout(() => { if (!input.files?.length) resolve(null); }, 1000), { once: true });
    }
    input.addEventListener(
      'change',
      () => {
        const file = input.files?.[0];
        if (!file) return resolve(null);
        if (file.size > IMPORT_MAX_FILE_BYTES) return reject(new BackupFileTooLargeError(file.size));
        file.text().then(resolve, reject);
      },
      { once: true },
    );
    input.click();
  });
}
