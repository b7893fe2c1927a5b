// Envelope encrypt and decrypt of 10,000 typical rows against raw XChaCha20-Poly1305 over the
// same plaintext bytes with the same key and associated data.
import { it } from 'vitest';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { decryptRow, encryptRow, randomBytes, rowAad } from '@/sync/envelope';

const N = 10_000;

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

function median(xs: number[]) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

it('envelope vs raw cipher', () => {
  const key = randomBytes(32);
  const rows = Array.from({ length: N }, (_, i) => typicalRow(i));
  const aads = rows.map((r) => rowAad(r.userId, 'tasks', r.id, r.updatedAt));
  const plains = rows.map((r) => new TextEncoder().encode(JSON.stringify(r)));
  const fullAads = aads.map((a) => new Uint8Array([1, ...a]));
  const nonces = rows.map(() => randomBytes(24));
  const bytes = plains.reduce((n, p) => n + p.length, 0);

  const runs = { encEnv: [] as number[], decEnv: [] as number[], encRaw: [] as number[], decRaw: [] as number[] };
  for (let round = 0; round < 5; round++) {
    let t = performance.now();
    const envs = rows.map((r, i) => encryptRow(r, key, aads[i]));
    runs.encEnv.push(performance.now() - t);
    t = performance.now();
    for (let i = 0; i < N; i++) decryptRow(envs[i], key, aads[i]);
    runs.decEnv.push(performance.now() - t);
    t = performance.now();
    const sealed = plains.map((p, i) => xchacha20poly1305(key, nonces[i], fullAads[i]).encrypt(p));
    runs.encRaw.push(performance.now() - t);
    t = performance.now();
    for (let i = 0; i < N; i++) xchacha20poly1305(key, nonces[i], fullAads[i]).decrypt(sealed[i]);
    runs.decRaw.push(performance.now() - t);
  }
  const [ee, de, er, dr] = [median(runs.encEnv), median(runs.decEnv), median(runs.encRaw), median(runs.decRaw)];
  console.log(`rows ${N}, plaintext ${(bytes / N).toFixed(0)} bytes per row on average`);
  console.log(`encrypt envelope ${ee.toFixed(1)} ms, raw ${er.toFixed(1)} ms: ratio ${(ee / er).toFixed(2)} (goal <= 1.5)`);
  console.log(`decrypt envelope ${de.toFixed(1)} ms, raw ${dr.toFixed(1)} ms: ratio ${(de / dr).toFixed(2)} (goal <= 1.5)`);
});
