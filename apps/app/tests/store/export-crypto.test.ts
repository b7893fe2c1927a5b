// The password-protected backup: round trip, and every damaged or out-of-bounds envelope refused
// as an invalid file before any key derivation runs.
import { describe, expect, test, vi } from 'vitest';
import {
  canExportProtected,
  decryptExport,
  encryptExport,
  InvalidExportFormatError,
  isEncryptedExport,
  parseEnvelope,
} from '@/store/export-crypto';

// Argon2id at the format's cost takes about a second per derivation in plain JS.
vi.setConfig({ testTimeout: 60_000 });

const PLAIN = JSON.stringify({ schemaVersion: 1, profile: { name: 'Zoë ✓' }, ledger: [] });
const PW = 'correct horse';
// Written by the build before the codec and envelope changes; it must keep opening.
const WRITTEN_BEFORE =
  '{"v":1,"kdf":"argon2id","magic":"tallowind-encrypted-export","salt":"gQq1cj8BfLrNBE/TKiyTXA==","nonce":"KOnQ2yoeg3saO8y/w/JWR31q6P6jhDL+","data":"xHTN2ADTp+TGewtKHrC4ZNi1Ou4uKCSdPasMEh99otz7xTpsLa0xahV6dh1K3B4jDt97XSevQ2iLW6qmEYNQXsGMCTuoMER3kgUXsdNmUhfXJn414R3CsE9qHogVMP/z/IiHEbg969Lpti/V9FoT/jM6UakHocZgB6PU12iyfnnAe/K/YmjkLO0hXULKBdFwVEUxuNGEH/KlgbRtNDtq3cSyV+aBIZ9iisUkyPolgGMfGJ4UOtpeBshBfKIjwj9SQBEZDy9h3mMua9Y06vzXjQ==","params":{"m":19456,"t":2,"p":1},"norm":"NFKC"}';

describe('round trip', () => {
  test('two encryptions differ (fresh salt and nonce) and both open; a composed password opens a decomposed one', async () => {
    const pw = 'caf\u00e9-passw0rd';
    const a = await encryptExport(PLAIN, pw);
    const b = await encryptExport(PLAIN, pw);
    expect(a).not.toBe(b);
    const env = JSON.parse(a);
    expect(Object.keys(env)).toEqual(['v', 'kdf', 'magic', 'salt', 'nonce', 'data', 'params', 'norm']);
    expect(env.params).toEqual({ m: 19456, t: 2, p: 1 });
    expect(a).not.toContain('\n');
    // The compact serialisation of the object, as it stands.
    expect(JSON.stringify(env)).toBe(a);
    const progress = vi.fn();
    expect(await decryptExport(a, pw, progress)).toBe(PLAIN);
    expect(progress).toHaveBeenCalled();
    expect(await decryptExport(b, 'cafe\u0301-passw0rd')).toBe(PLAIN);
  });

  test('a wrong password or an altered ciphertext fails authentication, not as an invalid file', async () => {
    const file = await encryptExport(PLAIN, PW);
    const wrong = await decryptExport(file, 'correct horsE').catch((e: unknown) => e);
    expect(wrong).toBeInstanceOf(Error);
    expect(wrong).not.toBeInstanceOf(InvalidExportFormatError);
    const env = JSON.parse(file);
    const bytes = Uint8Array.from(atob(env.data), (c) => c.charCodeAt(0));
    bytes[3] ^= 1;
    env.data = btoa(String.fromCharCode(...bytes));
    const altered = await decryptExport(JSON.stringify(env), PW).catch((e: unknown) => e);
    expect(altered).toBeInstanceOf(Error);
    expect(altered).not.toBeInstanceOf(InvalidExportFormatError);
  });
});

test('a file written by the earlier build opens, and so does any other JSON spelling of it', async () => {
  const plain = JSON.stringify(
    { schemaVersion: 1, profile: { name: 'Zoë ✓', createdAt: '2026-01-02T03:04:05.000Z' }, ledger: [{ id: 'e1', note: 'ünïcode \u{1F600}' }] },
    null,
    2,
  );
  const env = JSON.parse(WRITTEN_BEFORE);
  const spellings = [WRITTEN_BEFORE, JSON.stringify(env, null, 2), WRITTEN_BEFORE.replace('"data":"x', '"data":"\\u0078')];
  for (const file of spellings) expect(await decryptExport(file, 'written-before 1')).toBe(plain);
});

test('the envelope reader answers as JSON.parse does', () => {
  const d = 'QUJDRA==';
  const texts = [
    `{"v":1,"data":"${d}","norm":"NFC"}`,
    `{"data":"${d}"}`,
    `{"data":"${d}","data":"QQ=="}`,
    `{"data":"${d}","data":""}`,
    `{"params":{"data":"${d}"},"data":""}`,
    `{"params":{"data":"${d}"},"d\\u0061ta":""}`,
    `{"x\\"data":"${d}","data":""}`,
    `{"a":"b,"data":"${d}"}`,
    `{"data":"AB\\nCD"}`,
    `{"data":"${d}"`,
    `[{"data":"${d}"}]`,
    `{"data":"${d}"} x`,
  ];
  for (const text of texts) {
    let want: unknown;
    try {
      want = JSON.parse(text);
    } catch {
      expect(() => parseEnvelope(text), text).toThrow(SyntaxError);
      continue;
    }
    expect(parseEnvelope(text), text).toEqual(want);
  }
  // A control sign inside the text is not JSON.
  expect(() => parseEnvelope('{"data":"AB\nCD"}')).toThrow(SyntaxError);
});

describe('a malformed envelope is an invalid file and derives no key', async () => {
  const good = JSON.parse(await encryptExport(PLAIN, PW));
  const b64 = (n: number) => btoa(String.fromCharCode(...new Uint8Array(n)));
  const cases: [string, string][] = [
    ['not JSON', '{"v":1,'],
    ['truncated file', JSON.stringify(good).slice(0, 60)],
    ['JSON null', 'null'],
    ['a list', '[1]'],
    ['wrong magic', JSON.stringify({ ...good, magic: 'other' })],
    ['version 2', JSON.stringify({ ...good, v: 2 })],
    ['other kdf', JSON.stringify({ ...good, kdf: 'scrypt' })],
    ['no params', JSON.stringify({ ...good, params: undefined })],
    ['memory below bound', JSON.stringify({ ...good, params: { m: 8192, t: 2, p: 1 } })],
    ['memory above bound', JSON.stringify({ ...good, params: { m: 65537, t: 2, p: 1 } })],
    ['one pass', JSON.stringify({ ...good, params: { m: 19456, t: 1, p: 1 } })],
    ['five passes', JSON.stringify({ ...good, params: { m: 19456, t: 5, p: 1 } })],
    ['lanes 0', JSON.stringify({ ...good, params: { m: 19456, t: 2, p: 0 } })],
    ['fractional memory', JSON.stringify({ ...good, params: { m: 19456.5, t: 2, p: 1 } })],
    ['memory as text', JSON.stringify({ ...good, params: { m: '19456', t: 2, p: 1 } })],
    ['NaN cost', JSON.stringify({ ...good, params: { m: 19456, t: 2, p: 1 } }).replace('"t":2', '"t":NaN')],
    ['unknown norm', JSON.stringify({ ...good, norm: 'NFX' })],
    ['15-byte salt', JSON.stringify({ ...good, salt: b64(15) })],
    ['23-byte nonce', JSON.stringify({ ...good, nonce: b64(23) })],
    ['salt not base64', JSON.stringify({ ...good, salt: '!!!!' })],
    ['data as number', JSON.stringify({ ...good, data: 5 })],
    ['data shorter than the tag', JSON.stringify({ ...good, data: b64(8) })],
    ['data given twice, the last one short', JSON.stringify(good).replace('"params"', `"data":"${b64(8)}","params"`)],
    ['data with a line break', JSON.stringify({ ...good, data: `${good.data.slice(0, 8)}\n${good.data.slice(8)}` })],
    ['data in the URL-safe alphabet', JSON.stringify({ ...good, data: good.data.replace(/^./, '-') })],
  ];
  test.each(cases)('%s', async (_name, text) => {
    // The derivation reports progress as it runs: no report means it never started.
    const progress = vi.fn();
    await expect(decryptExport(text, PW, progress)).rejects.toBeInstanceOf(InvalidExportFormatError);
    expect(progress).not.toHaveBeenCalled();
  });
});

test('recognition and the password minimum', () => {
  expect(isEncryptedExport(PLAIN)).toBe(false);
  expect(isEncryptedExport('not json')).toBe(false);
  expect(isEncryptedExport('null')).toBe(false);
  expect(isEncryptedExport('{"magic":"tallowind-encrypted-export"}')).toBe(true);
  expect(canExportProtected('1234567')).toBe(false);
  expect(canExportProtected('12345678')).toBe(true);
});
