import { describe, expect, it } from 'vitest';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import {
  canonicalTime,
  decryptRow,
  encryptRow,
  fromBase64,
  fromPgHex,
  MalformedPgHexError,
  randomBytes,
  reencryptRow,
  rowAad,
  toBase64,
  toPgHex,
} from '@/sync/envelope';
import { ARGON2_PARAMS, deriveKek, isSaneArgon2Params, isValidNorm } from '@/sync/kdf';
import { unwrapDek, wrapDek } from '@/sync/keys';

const hex = (b: Uint8Array) => Buffer.from(b).toString('hex');
const key = new Uint8Array(32).fill(7);
const row = { id: 'x', title: 'Write ✓', done: false, tags: ['a'], updatedAt: '1970-01-01T00:00:00.000Z', dirty: true, userId: null };

describe('row binding', () => {
  it('matches the worked example byte for byte', () => {
    const aad = rowAad('abc', 'tasks', 'x', '1970-01-01T00:00:00.000Z');
    const full = new Uint8Array([1, ...aad]);
    expect(full.length).toBe(50);
    expect(hex(full)).toBe(
      '01' + '00000003616263' + '000000057461736b73' + '0000000178' + '00000018' + Buffer.from('1970-01-01T00:00:00.000Z').toString('hex'),
    );
  });

  it('counts UTF-8 bytes and gives an empty text only its length', () => {
    expect(hex(rowAad('', '', '', ''))).toBe('00'.repeat(16));
    expect(hex(rowAad('é', '', '', '')).slice(0, 12)).toBe('00000002c3a9');
  });

  it('brings time texts to one canonical form', () => {
    expect(canonicalTime('2024-05-01T10:00:00Z')).toBe('2024-05-01T10:00:00.000Z');
    expect(canonicalTime('2024-05-01T12:00:00.5+02:00')).toBe('2024-05-01T10:00:00.500Z');
    expect(hex(rowAad('u', 't', 'i', canonicalTime('2024-05-01T10:00:00Z')))).toBe(hex(rowAad('u', 't', 'i', '2024-05-01T10:00:00.000Z')));
    expect(() => canonicalTime('yesterday')).toThrow();
  });
});

describe('envelope', () => {
  const aad = rowAad('abc', 'tasks', 'x', row.updatedAt);

  it('is version, nonce, ciphertext and tag, and opens with raw XChaCha20-Poly1305', () => {
    const env = encryptRow(row, key, aad);
    const plain = new TextEncoder().encode(JSON.stringify(row));
    expect(env.length).toBe(41 + plain.length);
    expect(env[0]).toBe(1);
    const opened = xchacha20poly1305(key, env.subarray(1, 25), new Uint8Array([1, ...aad])).decrypt(env.subarray(25));
    expect(new TextDecoder().decode(opened)).toBe(JSON.stringify(row));
    expect(decryptRow(env, key, aad)).toEqual(row);
  });

  it('uses a fresh nonce each time', () => {
    const a = encryptRow(row, key, aad);
    const b = encryptRow(row, key, aad);
    expect(hex(a)).not.toBe(hex(b));
    expect(decryptRow(b, key, aad)).toEqual(decryptRow(a, key, aad));
  });

  it('never repeats a nonce across pool refills, and every envelope stays intact', () => {
    // 1,500 rows draw 36,000 nonce bytes: two refills of the 16 KiB random pool.
    const rows = Array.from({ length: 1500 }, (_, i) => ({ ...row, id: `r${i}` }));
    const envs = rows.map((r) => encryptRow(r, key, aad));
    const nonces = new Set(envs.map((e) => hex(e.subarray(1, 25))));
    expect(nonces.size).toBe(rows.length);
    // Pool bytes are zeroed once handed out; a nonce with a run of them was built from used bytes.
    expect([...nonces].some((n) => n.includes('00'.repeat(8)))).toBe(false);
    envs.forEach((e, i) => expect(decryptRow(e, key, aad)).toEqual(rows[i]));
  });

  it.each([
    ['short', 'x'],
    ['multi-byte', '✓'.repeat(6_000)],
    ['longer than the kept buffer', '😀'.repeat(40_000)],
  ])('round-trips a %s text', (_, title) => {
    const r = { ...row, title };
    const env = encryptRow(r, key, aad);
    expect(env.length).toBe(41 + new TextEncoder().encode(JSON.stringify(r)).length);
    expect(decryptRow(env, key, aad)).toEqual(r);
    expect(decryptRow(env.slice(), key, aad)).toEqual(r);
  });

  it.each([
    ['another owner', rowAad('abd', 'tasks', 'x', row.updatedAt)],
    ['another table', rowAad('abc', 'goals', 'x', row.updatedAt)],
    ['another id', rowAad('abc', 'tasks', 'y', row.updatedAt)],
    ['another time', rowAad('abc', 'tasks', 'x', '1970-01-01T00:00:00.001Z')],
  ])('refuses %s', (_, other) => {
    expect(() => decryptRow(encryptRow(row, key, aad), key, other)).toThrow();
  });

  it.each([
    ['the nonce', 3],
    ['the ciphertext', 30],
    ['the tag', -1],
  ])('refuses a changed byte in %s', (_, at) => {
    const env = encryptRow(row, key, aad);
    env[at < 0 ? env.length + at : at] ^= 1;
    expect(() => decryptRow(env, key, aad)).toThrow();
  });

  it('refuses a wrong key, another version and an empty envelope', () => {
    const env = encryptRow(row, key, aad);
    expect(() => decryptRow(env, new Uint8Array(32), aad)).toThrow();
    env[0] = 2;
    expect(() => decryptRow(env, key, aad)).toThrow('unsupported row ciphertext version: 2');
    expect(() => decryptRow(new Uint8Array(0), key, aad)).toThrow('unsupported row ciphertext version: 0');
  });

  it('refuses a row with no JSON form rather than sealing nothing', () => {
    expect(() => encryptRow(undefined, key, aad)).toThrow(TypeError);
    expect(() => encryptRow(() => 1, key, aad)).toThrow(TypeError);
  });

  it('re-encrypts the same plaintext under a new key with the same binding', () => {
    const env = encryptRow(row, key, aad);
    const k2 = randomBytes(32);
    const env2 = reencryptRow(env, key, k2, aad);
    expect(decryptRow(env2, k2, aad)).toEqual(row);
    expect(() => decryptRow(env2, key, aad)).toThrow();
    expect(() => reencryptRow(env, key, k2, rowAad('abc', 'tasks', 'z', row.updatedAt))).toThrow();
  });
});

describe('byte texts', () => {
  it('reads and writes the backend hex form', () => {
    expect(fromPgHex('\\x').length).toBe(0);
    expect(fromPgHex('').length).toBe(0);
    expect([...fromPgHex('ABCD')]).toEqual([0xab, 0xcd]);
    expect(toPgHex(new Uint8Array([0, 255, 16]))).toBe('\\x00ff10');
    expect(() => fromPgHex('\\xabc')).toThrow('malformed postgres hex literal (3 chars)');
    expect(() => fromPgHex('zz')).toThrow(MalformedPgHexError);
  });

  it('round-trips Base64 and refuses junk', () => {
    const b = randomBytes(100_000);
    expect(hex(fromBase64(toBase64(b)))).toBe(hex(b));
    expect(toBase64(new Uint8Array([1, 2]))).toBe('AQI=');
    expect(() => fromBase64('a b=')).toThrow();
  });
});

describe('passphrase key derivation and wraps', () => {
  it('checks the Argon2id bounds and forms', () => {
    const cases: [unknown, boolean][] = [
      [{ m: 19456, t: 2, p: 1 }, true],
      [{ m: 65536, t: 4, p: 4 }, true],
      [{ m: 19455, t: 2, p: 1 }, false],
      [{ m: 65537, t: 2, p: 1 }, false],
      [{ m: 19456, t: 1, p: 1 }, false],
      [{ m: 19456, t: 2, p: 5 }, false],
      [{ m: 19456.5, t: 2, p: 1 }, false],
      [{ m: '19456', t: 2, p: 1 }, false],
      [null, false],
    ];
    for (const [p, ok] of cases) expect(isSaneArgon2Params(p)).toBe(ok);
    expect(['NFC', 'NFD', 'NFKC', 'NFKD'].every(isValidNorm)).toBe(true);
    expect(isValidNorm('nfkc')).toBe(false);
  });

  it('derives the same key for equivalent passphrases and wraps round-trip', async () => {
    const salt = new Uint8Array(16).fill(1);
    const a = await deriveKek('Ǆ pass', salt, ARGON2_PARAMS, 'NFKC');
    const b = await deriveKek('D\u017d pass', salt, ARGON2_PARAMS, 'NFKC');
    expect(hex(a)).toBe(hex(b));
    const other = await deriveKek('Ǆ pasS', salt);
    const dek = randomBytes(32);
    const wrap = wrapDek(dek, a);
    expect(wrap.length).toBe(72);
    expect(hex(unwrapDek(wrap, b))).toBe(hex(dek));
    expect(() => unwrapDek(wrap, other)).toThrow();
    await expect(deriveKek('x', salt, { m: 1024, t: 1, p: 1 })).rejects.toThrow();
  });
});
