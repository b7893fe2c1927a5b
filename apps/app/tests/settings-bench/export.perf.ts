// Password-protected export and import of the large profile. The Argon2id cost is fixed by the file
// format, so it is timed on its own; everything else (state to JSON, cipher, Base64, envelope, and the
// store's import) is compared with the plainest good way to do the same work.
import { test } from 'vitest';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { setBackendForTests } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
import { decryptExport, encryptExport, parseEnvelope } from '@/store/export-crypto';
import { decodeBase64, encodeBase64 } from '@/store/base64';
import { deriveKek } from '@/sync/kdf';
import { openTestSqlite } from '../store/sqlite';
import { fillLargeProfile, median } from '../store/bench/profile';

const RUNS = Number(process.env.SETTINGS_BENCH_RUNS) || 3;
const PW = 'correct horse battery';

async function timed<T>(fn: () => Promise<T> | T): Promise<[number, T]> {
  const s = performance.now();
  const v = await fn();
  return [performance.now() - s, v];
}

test('protected export and import of the large profile', async () => {
  const db = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  await fillLargeProfile();
  const store = createAppStore();
  await store.getState().hydrate();
  await flushDb();
  const s = store.getState();

  const kdf: number[] = [];
  const exportAll: number[] = [];
  const importAll: number[] = [];
  const stateJson: number[] = [];
  const storeImport: number[] = [];
  const base: number[] = [];
  const cipher: number[] = [];
  const b64: number[] = [];
  const envelope: number[] = [];
  const seal: number[] = [];
  const open: number[] = [];
  const b64Out: number[] = [];
  const b64In: number[] = [];
  let size = 0;
  for (let i = 0; i < RUNS; i++) {
    const [k] = await timed(() => deriveKek(PW, new Uint8Array(16)));
    kdf.push(k);
    const [tj, text] = await timed(() => store.getState().exportState());
    stateJson.push(tj);
    size = text.length;
    const [te, file] = await timed(() => encryptExport(text, PW));
    exportAll.push(tj + te);
    // A file read back from disk is one flat text; the joined one is made flat here, untimed.
    file.indexOf('"', 1);
    const [td, plain] = await timed(() => decryptExport(file, PW));
    const [ti, result] = await timed(() => store.getState().importState(plain));
    if (result !== 'ok') throw new Error(`import answered ${result}`);
    storeImport.push(ti);
    importAll.push(td + ti);
    // Baseline: serialise the same lists and seal the bytes with the cipher in one call each way.
    const [tb] = await timed(() => {
      const bytes = new TextEncoder().encode(JSON.stringify({ tasks: s.tasks, ledger: s.ledger, habits: s.habits, goals: s.goals, blocks: s.blocks }));
      const key = new Uint8Array(32);
      const nonce = new Uint8Array(24);
      const sealed = xchacha20poly1305(key, nonce).encrypt(bytes);
      xchacha20poly1305(key, nonce).decrypt(sealed);
    });
    base.push(tb);
    // Where the rest goes: the cipher both ways over the whole text, and Base64 both ways.
    const bytes = new TextEncoder().encode(text);
    const key = new Uint8Array(32);
    const nonce = new Uint8Array(24);
    const [tc, sealed] = await timed(() => xchacha20poly1305(key, nonce).encrypt(bytes));
    const [to] = await timed(() => xchacha20poly1305(key, nonce).decrypt(sealed));
    cipher.push(tc + to);
    const [t64] = await timed(() => decodeBase64(encodeBase64(sealed)));
    b64.push(t64);
    // The steps of the protected file, one by one, with the app's own code.
    const [tSeal, sealedText] = await timed(() => xchacha20poly1305(key, nonce).encrypt(new TextEncoder().encode(text)));
    const [tOut] = await timed(() => encodeBase64(sealedText));
    const [tEnv, env] = await timed(() => parseEnvelope(file) as { data: string });
    const [tIn, raw] = await timed(() => decodeBase64(env.data));
    const [tOpen] = await timed(() => new TextDecoder('utf-8', { fatal: true }).decode(xchacha20poly1305(key, nonce).decrypt(sealedText)));
    if (raw.length !== sealedText.length) throw new Error('the file does not hold the sealed text');
    seal.push(tSeal);
    b64Out.push(tOut);
    envelope.push(tEnv);
    b64In.push(tIn);
    open.push(tOpen);
  }
  const k = median(kdf);
  const ex = median(exportAll) - k;
  const im = median(importAll) - k;
  const b = median(base);
  const out = [
    `profile: ${s.tasks.length} tasks, ${s.ledger.length} ledger entries, ${s.habits.length} habits; export text ${(size / 1048576).toFixed(1)} MiB`,
    `argon2id (m=19456 KiB, t=2, p=1, fixed by the format), median of ${RUNS}: ${k.toFixed(0)} ms per derivation`,
    `protected export without the derivation: ${ex.toFixed(0)} ms (goal < 1000); of it state to JSON ${median(stateJson).toFixed(0)} ms`,
    `protected import without the derivation: ${im.toFixed(0)} ms (goal < 1000); of it the store's import (validation and database write) ${median(storeImport).toFixed(0)} ms`,
    `baseline (JSON of the lists, one seal and one open): ${b.toFixed(0)} ms; ratio export ${(ex / b).toFixed(2)}, import ${(im / b).toFixed(2)}`,
    `export steps: state to JSON ${median(stateJson).toFixed(0)} ms, UTF-8 and seal ${median(seal).toFixed(0)} ms, Base64 ${median(b64Out).toFixed(0)} ms`,
    `import steps: envelope ${median(envelope).toFixed(0)} ms, Base64 ${median(b64In).toFixed(0)} ms, open and UTF-8 ${median(open).toFixed(0)} ms, store import ${median(storeImport).toFixed(0)} ms`,
    `protected both ways, parts: XChaCha20-Poly1305 seal and open of the whole text ${median(cipher).toFixed(0)} ms, Base64 out and in ${median(b64).toFixed(0)} ms (${(Uint8Array as unknown as { fromBase64?: unknown }).fromBase64 ? 'native' : (globalThis as { Buffer?: unknown }).Buffer ? 'Node Buffer' : 'script'})`,
  ];
  process.stdout.write(`\n${out.join('\n')}\n`);
});
