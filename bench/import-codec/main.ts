// The page's part of a protected backup of the large profile, with the app's own code: the state to
// JSON, the envelope (cipher, Base64), the file's bytes as the desktop bridge carries them (Base64),
// and on the way back the file, the envelope and the import's parse and check. The database write is
// bench/import-desktop's. The steps are also run the way the build before did them (a per-character
// Base64 for the bridge, the whole envelope through JSON.stringify and JSON.parse): the baseline.
import { decryptExport, encryptExport, isEncryptedExport } from '@/store/export-crypto';
import { decodeBase64, encodeBase64, utf8Bytes } from '@/store/base64';
import { checkImportData } from '@/store/import-validation';
import { deriveKek } from '@/sync/kdf';
import { xchacha20poly1305 } from '../../apps/app/node_modules/@noble/ciphers/chacha.js';

const PW = 'correct horse battery';
const iso = (ms: number) => new Date(ms).toISOString();
const t0 = Date.UTC(2024, 0, 1);

// The large profile's lists as the store holds them after a hydration (the store benchmarks' profile).
function largeState() {
  const sync = { updatedAt: iso(t0), deletedAt: null, syncedAt: null, dirty: false, userId: null };
  const days = Array.from({ length: 730 }, (_, d) => new Date(t0 + d * 86_400_000).toISOString().slice(0, 10));
  return {
    schemaVersion: 1,
    profile: { name: 'bench', createdAt: iso(t0) },
    settings: {},
    locale: 'en',
    spheres: ['career', 'health', 'finance', 'relations', 'growth', 'rest'].map((c, i) => ({
      id: `s${i}`, name: c, colorKey: c, icon: 'x', description: null, isArchived: false, order: i, createdAt: iso(t0), ...sync,
    })),
    goals: Array.from({ length: 200 }, (_, i) => ({
      id: `g${i}`, title: `goal ${i}`, description: null, primarySphereId: `s${i % 6}`, secondarySphereIds: [], difficulty: 'medium', bonusXp: 50,
      deadline: null, status: 'active', progressMode: 'auto', manualProgress: null, completedAt: null, createdAt: iso(t0), ...sync,
    })),
    tasks: Array.from({ length: 10_000 }, (_, i) => ({
      id: `t${i}`, title: `task ${i}`, notes: null, kind: 'single', stageId: null, goalId: i % 5 ? null : `g${i % 200}`, sphereId: `s${i % 6}`,
      parentTaskId: null, difficulty: 'medium', xp: 25, deadline: iso(t0 + i * 3600_000), scheduledStart: null, estimatedMinutes: null,
      priority: null, status: i % 3 ? 'open' : 'done', completedAt: null, actualMinutes: null, quality: null, subtasks: [], recurrenceRule: null,
      lastOccurrenceAt: null, targetCount: null, windowStart: null, windowEnd: null, streakMode: null, currentCount: 0, checkIns: [],
      createdAt: iso(t0), ...sync,
    })),
    habits: Array.from({ length: 300 }, (_, i) => ({
      id: `h${i}`, title: `habit ${i}`, description: null, sphereId: `s${i % 6}`, goalId: null, polarity: 'positive', cadence: { type: 'daily' },
      xpPerCheckIn: 5, coinPenalty: 10, currentStreak: 0, bestStreak: 0, freezesLeft: 1, checkIns: days, isArchived: false, createdAt: iso(t0), ...sync,
    })),
    blocks: Array.from({ length: 5_000 }, (_, i) => ({
      id: `b${i}`, start: iso(t0 + i * 7200_000), end: iso(t0 + i * 7200_000 + 3600_000), type: 'free', taskId: null, habitId: null,
      calendarId: null, title: null, isRecurring: false, recurrenceRule: null, createdAt: iso(t0), ...sync,
    })),
    ledger: Array.from({ length: 50_000 }, (_, i) => ({
      id: `e${i}`, occurredAt: iso(t0 + i * 60_000), sourceType: 'task', sourceId: `t${i % 10_000}`, xpDelta: 25, coinDelta: 5, status: 'paid',
      releaseOf: null, sphereId: null, goalId: null, note: null, ...sync,
    })),
    restPaidXp: 0,
    pendingFirstSync: false,
    dbError: null,
    dbErrorDetail: null,
  };
}

// The bridge's Base64 of the file as the build before wrote and read it.
function oldToBase64(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}
function oldFromBase64(text: string): Uint8Array {
  const bin = atob(text);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

// The envelope's own Base64 was the engine's before too, where it has one.
const nativeTo = (Uint8Array.prototype as { toBase64?: (this: Uint8Array) => string }).toBase64;
const nativeFrom = (Uint8Array as unknown as { fromBase64?: (t: string, o: object) => Uint8Array }).fromBase64;
const now = () => performance.now();
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function run(runs: number) {
  const state = largeState();
  const f: Record<string, number[]> = {};
  const add = (k: string, v: number) => (f[k] ??= []).push(v);
  let size = 0;
  for (let r = 0; r < runs; r++) {
    let a = now();
    await deriveKek(PW, new Uint8Array(16));
    const kdf = now() - a;
    add('kdf', kdf);
    // Export: state to JSON, envelope, the bridge's Base64 of the file.
    a = now();
    const text = JSON.stringify(state, null, 2);
    add('json', now() - a);
    size = text.length;
    a = now();
    const file = await encryptExport(text, PW);
    add('envelope out', now() - a - kdf);
    a = now();
    const host = encodeBase64(utf8Bytes(file));
    add('bridge out', now() - a);
    // Import: the bridge's Base64 back to text, recognition, envelope, parse and check.
    a = now();
    const read = new TextDecoder('utf-8').decode(decodeBase64(host));
    add('bridge in', now() - a);
    a = now();
    if (!isEncryptedExport(read)) throw new Error('not recognised');
    const plain = await decryptExport(read, PW);
    add('envelope in', now() - a - kdf);
    a = now();
    const check = checkImportData(JSON.parse(plain));
    if (!check.ok) throw new Error(check.reason);
    add('parse and check', now() - a);
    // The same steps the build before's way (the check is left out of both sides of the ratio).
    a = now();
    const sealed = xchacha20poly1305(new Uint8Array(32), new Uint8Array(24)).encrypt(new TextEncoder().encode(text));
    const env = { v: 1, kdf: 'argon2id', magic: 'tallowind-encrypted-export', salt: 'AAAAAAAAAAAAAAAAAAAAAA==', nonce: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA', data: nativeTo ? nativeTo.call(sealed) : oldToBase64(sealed), params: { m: 19456, t: 2, p: 1 }, norm: 'NFKC' };
    const oldFile = JSON.stringify(env);
    add('old envelope out', now() - a);
    a = now();
    const oldHost = oldToBase64(new TextEncoder().encode(oldFile));
    add('old bridge out', now() - a);
    a = now();
    const oldRead = new TextDecoder('utf-8').decode(oldFromBase64(oldHost));
    add('old bridge in', now() - a);
    a = now();
    JSON.parse(oldRead);
    const e = JSON.parse(oldRead) as typeof env;
    const data = nativeFrom ? nativeFrom(e.data, { lastChunkHandling: 'strict' }) : oldFromBase64(e.data);
    const opened = xchacha20poly1305(new Uint8Array(32), new Uint8Array(24)).decrypt(data);
    new TextDecoder('utf-8', { fatal: true }).decode(opened);
    add('old envelope in', now() - a);
  }
  const m: Record<string, number> = {};
  for (const [k, v] of Object.entries(f)) m[k] = median(v);
  return { m, size, native: typeof (Uint8Array as unknown as { fromBase64?: unknown }).fromBase64 === 'function' };
}

(window as unknown as { runImportBench: typeof run }).runImportBench = run;
