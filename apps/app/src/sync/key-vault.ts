// How the cached data key is kept in the local sync_state table. On the desktop the database
// itself is encrypted under the host's key file, so the value is plain Base64. In a browser the
// database is not encrypted: the key is sealed with AES-GCM under a non-extractable WebCrypto key
// that lives in IndexedDB (the key object is stored, its bytes can never be read back). Without
// IndexedDB the cached key is kept in memory only and nothing reaches the database.
import { isDesktopShell } from '@/platform/shell';
import { fromBase64, toBase64 } from './envelope';

export interface KeyVault {
  /** Text to store for the key, or null when it must stay in memory only. */
  seal(dek: Uint8Array): Promise<string | null>;
  open(text: string): Promise<Uint8Array | null>;
}

export const plainVault: KeyVault = {
  seal: async (dek) => toBase64(dek),
  open: async (text) => (text.startsWith('w1:') ? null : fromBase64(text)),
};

const IDB_NAME = 'tallowind-keys';
const IDB_STORE = 'keys';
const IDB_KEY = 'dek-wrap';

function idbRequest<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

async function openIdb(): Promise<IDBDatabase> {
  const req = indexedDB.open(IDB_NAME, 1);
  req.onupgradeneeded = () => req.result.createObjectStore(IDB_STORE);
  return idbRequest(req);
}

let wrapKey: Promise<CryptoKey> | null = null;

function browserWrapKey(): Promise<CryptoKey> {
  if (!wrapKey) {
    wrapKey = (async () => {
      const db = await openIdb();
      const found = await idbRequest(db.transaction(IDB_STORE).objectStore(IDB_STORE).get(IDB_KEY));
      if (found) return found as CryptoKey;
      const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
      await idbRequest(db.transaction(IDB_STORE, 'readwrite').objectStore(IDB_STORE).put(key, IDB_KEY));
      return key;
    })();
    wrapKey.catch(() => {
      wrapKey = null;
    });
  }
  return wrapKey;
}

let memoryDek: Uint8Array | null = null;
const MEMORY_MARK = 'mem';

export const browserVault: KeyVault = {
  async seal(dek) {
    try {
      const key = await browserWrapKey();
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const sealed = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, dek as BufferSource));
      const out = new Uint8Array(12 + sealed.length);
      out.set(iv);
      out.set(sealed, 12);
      return 'w1:' + toBase64(out);
    } catch {
      memoryDek = dek.slice();
      return MEMORY_MARK;
    }
  },
  async open(text) {
    if (text === MEMORY_MARK) return memoryDek;
    if (!text.startsWith('w1:')) return null; // an unsealed value from an older build is never trusted
    try {
      const bytes = fromBase64(text.slice(3));
      const key = await browserWrapKey();
      const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes.subarray(0, 12) as BufferSource }, key, bytes.subarray(12) as BufferSource);
      return new Uint8Array(plain);
    } catch {
      return null;
    }
  },
};

let vault: KeyVault | null = null;

export function provideKeyVault(v: KeyVault | null): void {
  vault = v;
}

export function keyVault(): KeyVault {
  if (vault) return vault;
  return isDesktopShell() || typeof indexedDB === 'undefined' && typeof window === 'undefined' ? plainVault : browserVault;
}
