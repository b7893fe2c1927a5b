import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BackupFileTooLargeError, chooseDataDir, exportToJsonFile, getCurrentDataFilePath, IMPORT_MAX_FILE_BYTES, importFromJsonFile } from '@/platform/data-files';

let store: Map<string, string>;
beforeEach(() => {
  store = new Map();
  vi.stubGlobal('localStorage', {
    getItem: (k: string) => (store.has(k) ? store.get(k)! : null),
    setItem: (k: string, v: string) => void store.set(k, v),
    removeItem: (k: string) => void store.delete(k),
  });
});
afterEach(() => vi.unstubAllGlobals());

function desktop(answers: Record<string, (args: any) => unknown>) {
  const calls: [string, any][] = [];
  vi.stubGlobal('window', {
    __TALLOWIND_DESKTOP__: {
      invoke: async (cmd: string, args: any) => {
        calls.push([cmd, args]);
        if (!(cmd in answers)) throw `unexpected ${cmd}`;
        return answers[cmd](args);
      },
      listen: () => () => {},
    },
  });
  return calls;
}

describe('data folder', () => {
  it('answers null in a browser without a dialog', async () => {
    vi.stubGlobal('window', {});
    expect(await chooseDataDir()).toBeNull();
  });

  it('a cancelled dialog sends nothing; a failed move keeps the stored folder and rejects with the host text', async () => {
    const calls = desktop({ 'plugin:dialog|open': () => null });
    expect(await chooseDataDir()).toBeNull();
    expect(calls.map((c) => c[0])).toEqual(['plugin:dialog|open']);
    store.set('tallowind-custom-data-dir', '/old');
    desktop({ 'plugin:dialog|open': () => '/new', db_relocate: () => Promise.reject('target is not writable') });
    await expect(chooseDataDir()).rejects.toThrow('target is not writable');
    expect(store.get('tallowind-custom-data-dir')).toBe('/old');
    const chosen: string[] = [];
    const order = desktop({ 'plugin:dialog|open': () => '/new', db_relocate: () => void chosen.push('moved') });
    expect(await chooseDataDir((dir) => chosen.push(dir))).toBe('/new');
    expect(store.get('tallowind-custom-data-dir')).toBe('/new');
    // The caller hears of the folder once the dialog has answered, before the move starts.
    expect([order.map((c) => c[0]), chosen]).toEqual([['plugin:dialog|open', 'db_relocate'], ['/new', 'moved']]);
  });

  it('joins the database file path from the custom or the default folder', async () => {
    desktop({ 'plugin:path|join': ({ paths }) => paths.join('/'), 'plugin:path|resolve_directory': () => '/home/u/.local/share/app' });
    expect(await getCurrentDataFilePath()).toBe('/home/u/.local/share/app/tallowind/tallowind.db');
    store.set('tallowind-custom-data-dir', '/data');
    expect(await getCurrentDataFilePath()).toBe('/data/tallowind.db');
  });
});

describe('JSON files', () => {
  it('in the desktop shell: cancelled save answers false; a read drops the byte-order mark', async () => {
    const calls = desktop({ 'plugin:dialog|save': () => null });
    expect(await exportToJsonFile('{}', 'x.json')).toBe(false);
    expect(calls).toHaveLength(1);
    const bom = btoa(String.fromCharCode(0xef, 0xbb, 0xbf) + '{"a":1}');
    desktop({ 'plugin:dialog|open': () => '/f.json', 'plugin:fs|read_file': () => bom });
    expect(await importFromJsonFile()).toBe('{"a":1}');
  });

  it('in a browser: a cancelled chooser answers null instead of waiting forever', async () => {
    vi.stubGlobal('window', { addEventListener: () => {} });
    const input = Object.assign(new EventTarget(), { type: '', accept: '', files: null, oncancel: null, click() {} });
    input.click = () => setTimeout(() => input.dispatchEvent(new Event('cancel')), 0);
    vi.stubGlobal('document', { createElement: () => input });
    expect(await importFromJsonFile()).toBeNull();
  });

  it('a 200 MB file is refused unread, with its size, in a browser and in the desktop shell', async () => {
    const size = 200 * 2 ** 20;
    expect(size).toBeGreaterThan(IMPORT_MAX_FILE_BYTES);
    vi.stubGlobal('window', { addEventListener: () => {} });
    const text = vi.fn(async () => 'never');
    const input: any = Object.assign(new EventTarget(), { type: '', accept: '', oncancel: null, files: [{ size, text }] });
    input.click = () => setTimeout(() => input.dispatchEvent(new Event('change')), 0);
    vi.stubGlobal('document', { createElement: () => input });
    await expect(importFromJsonFile()).rejects.toThrow(new BackupFileTooLargeError(size).message);
    expect(text).not.toHaveBeenCalled();
    const calls = desktop({
      'plugin:dialog|open': () => '/f.json',
      'plugin:fs|read_file': ({ maxBytes }) => Promise.reject(`failed to read /f.json: the file has ${size} bytes, more than ${maxBytes}`),
    });
    await expect(importFromJsonFile()).rejects.toBeInstanceOf(BackupFileTooLargeError);
    expect(calls[1][1]).toEqual({ path: '/f.json', maxBytes: IMPORT_MAX_FILE_BYTES });
  });

  it('in a browser: a chosen file is read as text', async () => {
    vi.stubGlobal('window', { addEventListener: () => {} });
    const input: any = Object.assign(new EventTarget(), { type: '', accept: '', oncancel: null, files: [new Blob(['{"b":2}'])] });
    input.click = () => setTimeout(() => input.dispatchEvent(new Event('change')), 0);
    vi.stubGlobal('document', { createElement: () => input });
    expect(await importFromJsonFile()).toBe('{"b":2}');
  });
});
