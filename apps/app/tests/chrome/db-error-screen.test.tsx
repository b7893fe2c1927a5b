// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DbErrorScreen } from '@/chrome/DbErrorScreen';
import { databaseFailure, reportDatabaseFailure, resetDatabaseFailure } from '@/db/failure';
import { errorDetail } from '@/db/storage-guards';
import { dbErrorOf } from '@/store/startup';

vi.mock('react-native-svg', () => import('../components/svgStub'));
afterEach(() => {
  cleanup();
  resetDatabaseFailure();
  vi.unstubAllGlobals();
});

// Paths long enough that a cut at 300 characters would drop the key file's, which the words ask the user to act on.
const deep = '/media/robin/' + 'Backup drive with a long name/'.repeat(4) + 'tallowind data';
const key = '/home/robin/.local/share/com.holbrecken.tallowind/.dbkey';
const HOST = {
  folderMissing: `data folder is missing: ${deep} is not there (its drive may not be connected, or the folder was moved, renamed or deleted), and nothing was made in its place. Connect the drive or put the folder back, then try again; or choose the folder where it is now`,
  fileMissing: `the database file ${deep}/tallowind.db is missing or empty, though its key exists: nothing was made in its place. Put the file back to open your data, or remove the key file to start over empty: ${key}`,
  deleted: `database file is gone: ${deep}/tallowind.db was deleted while tallowind was running, so nothing more is written to it. Put the file back, then restart tallowind`,
  replaced: `database file is gone: ${deep}/tallowind.db was replaced while tallowind was running, so nothing more is written to it. Put the file back, then restart tallowind`,
  wrongKey: 'failed to open encrypted database (wrong key or corrupt file): file is not a database',
};


describe('database-error screen', () => {
  it('words a failed write as a failed write, with the host text once', () => {
    // The host's answer reaches the page as the message and as its cause.
    const detail = errorDetail(new Error('attempt to write a readonly database', { cause: 'attempt to write a readonly database' }));
    render(<DbErrorScreen kind="write-failed" detail={detail} locale="en" />);
    const body = document.body.textContent ?? '';
    expect(body).toContain('could not save your latest change');
    expect(body).toContain('Nothing you did before is lost');
    expect(body).not.toContain('could not open');
    expect(body.split('attempt to write a readonly database')).toHaveLength(2);
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });

  it('keeps the open failure\'s own words', () => {
    render(<DbErrorScreen kind="unknown" detail="file is not a database" locale="de" />);
    const body = document.body.textContent ?? '';
    expect(body).toContain('konnte seine lokale Datenbank nicht öffnen');
    expect(body).toContain('file is not a database');
  });

  // Each cause the host names has its own words, with the paths it asks the user to act on kept whole.
  it.each([
    ['a missing folder at a start', HOST.folderMissing, 'open', 'folder-missing', ['data folder ' + deep + ' is not there', 'Connect the drive'], true],
    ['a missing file at a start', HOST.fileMissing, 'open', 'file-missing', [`${deep}/tallowind.db is missing or empty`, `remove the key file ${key}`], true],
    ['a file deleted while running', HOST.deleted, 'write', 'file-deleted', [`${deep}/tallowind.db was deleted`, 'put it back'], false],
    ['a file replaced while running', HOST.replaced, 'write', 'file-replaced', [`${deep}/tallowind.db was replaced`, 'open the file that is there now'], false],
    ['an unreadable file', HOST.wrongKey, 'open', 'unreadable', ['cannot read its database file', 'file is not a database'], false],
  ])('%s', (_name, text, where, kind, words, choice) => {
    vi.stubGlobal('__TALLOWIND_DESKTOP__', { invoke: async () => null, listen: () => () => {} });
    let shown: { dbError: string; dbErrorDetail: string | null };
    if (where === 'open') {
      // The host's answer reaches the page as the message and as its cause.
      shown = dbErrorOf(new Error(text, { cause: text }));
    } else {
      reportDatabaseFailure(text);
      const f = databaseFailure()!;
      shown = { dbError: f.kind, dbErrorDetail: f.detail };
    }
    expect(shown.dbError).toBe(kind);
    render(<DbErrorScreen kind={shown.dbError} detail={shown.dbErrorDetail} locale="en" />);
    const body = document.body.textContent ?? '';
    for (const w of words) expect(body).toContain(w);
    expect(body).not.toContain('Nothing you did before is lost');
    expect(body).not.toContain('could not open its local database');
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    expect(!!screen.queryByRole('button', { name: 'Choose folder' })).toBe(choice);
  });

  it('keeps a host text that names its files whole as the detail, and cuts any other', () => {
    expect(HOST.fileMissing.length).toBeGreaterThan(300);
    expect(errorDetail(new Error(HOST.fileMissing, { cause: HOST.fileMissing }))).toBe(HOST.fileMissing);
    const lost = `database key file is missing: ${key} does not exist, but the encrypted database ${deep}/tallowind.db does; restore the key file to open it (no new key was made)`;
    expect(errorDetail(new Error(lost))).toBe(lost);
    expect(errorDetail(new Error('x'.repeat(400)))).toHaveLength(300);
  });
});
