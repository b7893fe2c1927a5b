// Envelope encrypt and decrypt of 10,000 typical rows against raw XChaCha20-Poly1305 over the
// same plaintext bytes, key and associated data, with a fresh nonce per row on both sides.
// Every side is warmed up, then the sides take turns going first, each after a collection, and
// each keeps its best round.
import { expect, it } from 'vitest';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { decryptRow, encryptRow, randomBytes, rowAad, sealBytes } from '@/sync/envelope';

const N = 10_000;
const gc = (globalThis as { gc?: () => void }).gc;
const WARMUP = 3;
const ROUNDS = 25;

function typicalRow(i: number) {
  const t = new Date(Date.UTC(2025, 0, 1) + i * 60_000).toISOString();
  return {
    id: `0c4f7a52-5b8e-4e7f-9a1d-${String(i).padStart(12, '0')}`,
    title: `Write the quarterly report section ${i}`,
    description: 'Draft, review with the team, then send it out before Friday.',
    kind: 'one-off',
    difficulty: 'medium',
    xp: 25,
    status: i % 3 ? 'todo' : 'done',
    dueDate: '2025-02-14',
    subtasks: [{ title: 'Draft', done: true }, { title: 'Review', done: false }],
    currentCount: 0,
    checkIns: [],
    sphereId: 'sphere-work',
    goalId: null,
    stageId: null,
    createdAt: t,
    updatedAt: t,
    deletedAt: null,
    syncedAt: null,
    dirty: true,
    userId: '5b0f6c1e-8d2a-4c1b-9e77-2f1d3c4b5a69',
  };
}

it('envelope vs raw cipher', () => {
  const key = randomBytes(32);
  const rows = Array.from({ length: N }, (_, i) => typicalRow(i));
  const aads = rows.map((r) => rowAad(r.userId, 'tasks', r.id, r.updatedAt));
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8', { fatal: true });
  const plains = rows.map((r) => encoder.encode(JSON.stringify(r)));
  const fullAads = aads.map((a) => new Uint8Array([1, ...a]));
  const bytes = plains.reduce((n, p) => n + p.length, 0);

  let envs: Uint8Array[] = [];
  let nonces: Uint8Array[] = [];
  let sealed: Uint8Array[] = [];
  const sides: Record<string, () => void> = {
    encEnv() {
      envs = new Array(N);
      for (let i = 0; i < N; i++) envs[i] = encryptRow(rows[i], key, aads[i]);
    },
    encRaw() {
      nonces = new Array(N);
      sealed = new Array(N);
      for (let i = 0; i < N; i++) {
        nonces[i] = randomBytes(24);
        sealed[i] = xchacha20poly1305(key, nonces[i], fullAads[i]).encrypt(plains[i]);
      }
    },
    decEnv() {
      for (let i = 0; i < N; i++) decryptRow(envs[i], key, aads[i]);
    },
    decRaw() {
      for (let i = 0; i < N; i++) xchacha20poly1305(key, nonces[i], fullAads[i]).decrypt(sealed[i]);
    },
    // The raw cipher with the same JSON work done around it, and the envelope without it.
    encRawJson() {
      for (let i = 0; i < N; i++) xchacha20poly1305(key, randomBytes(24), fullAads[i]).encrypt(encoder.encode(JSON.stringify(rows[i])));
    },
    decRawJson() {
      for (let i = 0; i < N; i++) JSON.parse(decoder.decode(xchacha20poly1305(key, nonces[i], fullAads[i]).decrypt(sealed[i])));
    },
    encBytes() {
      for (let i = 0; i < N; i++) sealBytes(plains[i], key, aads[i]);
    },
  };
  // Decrypting needs its encrypting side's output of the same round, so those run in order.
  const order = [['encEnv', 'decEnv'], ['encRaw', 'decRaw', 'decRawJson'], ['encRawJson'], ['encBytes']];
  const best: Record<string, number> = Object.fromEntries(Object.keys(sides).map((k) => [k, Infinity]));
  for (let round = 0; round < WARMUP + ROUNDS; round++) {
    for (let j = 0; j < order.length; j++) {
      for (const name of order[(round + j) % order.length]) {
        gc?.();
        const t = performance.now();
        sides[name]();
        const ms = performance.now() - t;
        if (round >= WARMUP) best[name] = Math.min(best[name], ms);
      }
    }
  }
  // The two sides seal the same bytes.
  expect(envs[7].length).toBe(25 + sealed[7].length);
  expect(decryptRow(envs[7], key, aads[7])).toEqual(rows[7]);

  const line = (what: string, env: number, raw: number, goal = ' (goal <= 1.5)') =>
    `${what} ${env.toFixed(1)} ms, raw ${raw.toFixed(1)} ms: ratio ${(env / raw).toFixed(2)}${goal}`;
  const out = [
    `rows ${N}, plaintext ${(bytes / N).toFixed(0)} bytes per row on average; best of ${ROUNDS} rounds after ${WARMUP} warm-up${gc ? ', garbage collected before each side' : ''}`,
    line('encrypt envelope', best.encEnv, best.encRaw),
    line('decrypt envelope', best.decEnv, best.decRaw),
    'with the JSON work separated out:',
    line('  encrypt envelope vs JSON.stringify + UTF-8 encode + raw:', best.encEnv, best.encRawJson, ''),
    line('  decrypt envelope vs raw + UTF-8 decode + JSON.parse:', best.decEnv, best.decRawJson, ''),
    line('  encrypt without serialisation (sealBytes over ready bytes) vs raw:', best.encBytes, best.encRaw, ''),
  ];
  // One write, so the figures stay together under vitest's output header.
  process.stdout.write('\n' + out.join('\n') + '\n');
});
