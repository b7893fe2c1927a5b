// Where the shared client keeps its session: the encrypted local database in the desktop shell
// (rows `auth:<key>` of sync_state), the page's local storage elsewhere. No operation ever
// fails towards the library.
import { initDb } from '@/db/client';
import { authSessionKey, readState, removeState, writeState } from '@/db/sync-state';
import { isDesktopShell } from '@/platform/shell';
import { warn } from './log';

function local(): Storage | null {
  try {
    return (globalThis as { localStorage?: Storage }).localStorage ?? null;
  } catch {
    return null;
  }
}

async function dbRead(key: string): Promise<string | null> {
  await initDb();
  return readState(authSessionKey(key));
}

async function dbWrite(key: string, value: string): Promise<void> {
  await initDb();
  await writeState(authSessionKey(key), value);
}

async function dbRemove(key: string): Promise<void> {
  await initDb();
  await removeState(authSessionKey(key));
}

export interface SessionStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

export const sessionStorageAdapter: SessionStorage = {
  async getItem(key) {
    try {
      const ls = local();
      if (!isDesktopShell()) return ls?.getItem(key) ?? null;
      const stored = await dbRead(key);
      const legacy = ls?.getItem(key) ?? null;
      if (legacy === null) return stored;
      if (stored === null) {
        // A session an earlier version kept in local storage moves into the database.
        try {
          await dbWrite(key, legacy);
        } catch (err) {
          warn('[auth] moving the session into the database failed, keeping it in localStorage', key, err);
          return legacy;
        }
      }
      ls?.removeItem(key);
      return stored ?? legacy;
    } catch {
      return null;
    }
  },

  async setItem(key, value) {
    try {
      if (isDesktopShell()) await dbWrite(key, value);
      else local()?.setItem(key, value);
    } catch (err) {
      warn('[auth] session storage setItem failed', key, err);
    }
  },

  async removeItem(key) {
    try {
      local()?.removeItem(key);
      if (isDesktopShell()) await dbRemove(key);
    } catch (err) {
      warn('[auth] session storage removeItem failed', key, err);
      // "null" reads as no session, so a failed delete still signs the device out.
      try {
        if (isDesktopShell()) await dbWrite(key, 'null');
        else local()?.setItem(key, 'null');
      } catch (err2) {
        warn('[auth] session storage neutralise after removeItem failure also failed', key, err2);
      }
    }
  },
};
