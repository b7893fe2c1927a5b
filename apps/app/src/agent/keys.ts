// The service key and the chosen model, kept in the assistant's state table. On the desktop the
// database is encrypted under the host's key file, so the key is stored as typed. A browser's
// database is not encrypted: there the key is sealed with AES-GCM under a non-extractable WebCrypto
// key kept in IndexedDB, as the sync data key is; without IndexedDB it stays in memory only.
import { isDesktopShell } from '@/platform/shell';
import { DEFAULT_MODEL } from './client';
import { deleteAgentState, getAgentState, setAgentState } from './conversations';

export const KEY_ROW = 'openrouter_key';
export const MODEL_ROW = 'model';

export interface KeySealer {
  seal(key: string): Promise<string>;
  /** The key, or null when the stored text cannot be opened here. */
  open(stored: string): Promise<string | null>;
}

export const plainSealer: KeySealer = {
  seal: async (key) => key,
  // A sealed value from a browser profile means nothing on the desktop.
  open: async (stored) => (stored.startsWith(SEALED) || stored === MEMORY ? null : stored),
};

const SEALED = 'w1:';
const MEMORY = 'mem:';

const b64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));
const unb64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

/** Seals under a given AES-GCM key; `getKey` failing means the key is kept in memory only. */
export function cryptoSealer(getKey: () => Promise<CryptoKey>): KeySealer {
  let memory: string | null = null;
  return {
    async seal(key) {
      try {
        const wrap = await getKey();
        const iv = crypto.getRandomValues(new Uint8Array(12));
        const sealed = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, wrap, new TextEncoder().encode(key)));
        const out = new Uint8Array(12 + sealed.length);
        out.set(iv);
        out.set(sealed, 12);
        memory = null;
        return SEALED + b64(out);
      } catch {
        memory = key;
        return MEMORY;
      }
    },
    async open(stored) {
      if (stored === MEMORY) return memory;
      if (!stored.startsWith(SEALED)) return null; // never trust a key stored in the clear here
      try {
        const bytes = unb64(stored.slice(SEALED.length));
        const wrap = await getKey();
        const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes.subarray(0, 12) }, wrap, bytes.subarray(12));
        return new TextDecoder().decode(plain);
      } catch {
        return null;
      }
    },
  };
}

const IDB_NAME = 'tallowind-agent-keys';
const IDB_STORE = 'keys';
const IDB_KEY = 'service-key-wrap';

function idb<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

let wrapKey: Promise<CryptoKey> | null = null;

function browserWrapKey(): Promise<CryptoKey> {
  if (!wrapKey) {
    wrapKey = (async () => {
      const open = indexedDB.open(IDB_NAME, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(IDB_STORE);
      const db = await idb(open);
      const found = await idb(db.transaction(IDB_STORE).objectStore(IDB_STORE).get(IDB_KEY));
      if (found) return found as CryptoKey;
      const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
      await idb(db.transaction(IDB_STORE, 'readwrite').objectStore(IDB_STORE).put(key, IDB_KEY));
      return key;
    })();
    wrapKey.catch(() => {
      wrapKey = null;
    });
  }
  return wrapKey;
}

let sealer: KeySealer | null = null;

/** Tests: replace the sealer (null returns to the platform's own). */
export function provideKeySealer(s: KeySealer | null): void {
  sealer = s;
}

function currentSealer(): KeySealer {
  if (!sealer) sealer = isDesktopShell() || typeof indexedDB === 'undefined' ? plainSealer : cryptoSealer(browserWrapKey);
  return sealer;
}

export async function getApiKey(): Promise<string | null> {
  const stored = await getAgentState(KEY_ROW);
  return stored == null ? null : currentSealer().open(stored);
}

export async function setApiKey(key: string): Promise<void> {
  await setAgentState(KEY_ROW, await currentSealer().seal(key.trim()));
}

export async function clearApiKey(): Promise<void> {
  await deleteAgentState(KEY_ROW);
}

export async function getModel(): Promise<string> {
  return (await getAgentState(MODEL_ROW)) || DEFAULT_MODEL;
}

export async function setModel(id: string): Promise<void> {
  await setAgentState(MODEL_ROW, id);
}

export function maskKey(key: string): string {
  return key.length > 5 ? `...${key.slice(-5)}` : '...';
}
