// The password-protected backup: a compact JSON envelope carrying its own Argon2id cost and
// normalisation form, and the XChaCha20-Poly1305 ciphertext of the plain export text.
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { ARGON2_PARAMS, DEFAULT_NORM, deriveKek, isSaneArgon2Params, isValidNorm } from '@/sync/kdf';
import { randomBytes } from '@/sync/envelope';
import { decodeBase64 as fromBase64, encodeBase64 as toBase64, utf8Bytes } from './base64';

export { isSaneArgon2Params, isValidNorm };

export const EXPORT_MAGIC = 'tallowind-encrypted-export';
export const MIN_EXPORT_PASSWORD_LEN = 8;

export class InvalidExportFormatError extends Error {
  constructor(readonly reason = 'malformed envelope') {
    super('not a valid encrypted export');
    this.name = 'InvalidExportFormatError';
  }
}

/** Reports the key derivation's progress, 0 to 1 (the one step that takes long). */
export type ExportProgress = (fraction: number) => void;

export const canExportProtected = (password: string) => password.length >= MIN_EXPORT_PASSWORD_LEN;

export function isEncryptedExport(text: string): boolean {
  // A large plain backup is parsed once, by the import, not here as well.
  if (!text.includes(EXPORT_MAGIC) && !text.includes('\\u')) return false;
  try {
    const v = parseEnvelope(text);
    return typeof v === 'object' && v !== null && (v as Record<string, unknown>).magic === EXPORT_MAGIC;
  } catch {
    return false;
  }
}

const DATA_KEY = '"data":"';
// What a JSON string cannot hold as it stands (escapes, control signs).
// eslint-disable-next-line no-control-regex -- the control signs are what it looks for
const NOT_LITERAL = /[\\\u0000-\u001f]/;

/**
 * JSON.parse of an envelope, without handing the engine's parser the tens of MiB of the `data` text
 * (it scans and copies them, about as slow as the cipher). In the file as written (compact, no escapes,
 * one `data` key) that text is cut out, the rest parsed, and the cut-out text put back as the value;
 * any other shape is parsed whole, so the answer is always the one JSON.parse gives.
 */
export function parseEnvelope(text: string): unknown {
  const at = text.indexOf(DATA_KEY);
  const start = at + DATA_KEY.length;
  const end = at > 0 ? text.indexOf('"', start) : -1;
  if (end > 0 && (text[at - 1] === ',' || text[at - 1] === '{')) {
    const rest = text.slice(0, start) + text.slice(end);
    // Without escapes every key is spelled out, so one '"data"' in the rest is the one data key.
    if (!rest.includes('\\') && rest.indexOf('"data"', at + 1) === -1 && rest.lastIndexOf('"data"', at - 1) === -1) {
      const value = text.slice(start, end);
      let env: unknown;
      try {
        env = JSON.parse(rest);
      } catch {
        env = undefined;
      }
      if (typeof env === 'object' && env !== null && (env as Record<string, unknown>).data === '' && !NOT_LITERAL.test(value)) {
        (env as Record<string, unknown>).data = value;
        return env;
      }
    }
  }
  return JSON.parse(text);
}

export async function encryptExport(text: string, password: string, onProgress?: ExportProgress): Promise<string> {
  const salt = randomBytes(16);
  const nonce = randomBytes(24);
  const kek = await deriveKek(password, salt, ARGON2_PARAMS, DEFAULT_NORM, onProgress);
  const data = xchacha20poly1305(kek, nonce).encrypt(utf8Bytes(text));
  kek.fill(0);
  return envelopeText({
    v: 1,
    kdf: 'argon2id',
    magic: EXPORT_MAGIC,
    salt: toBase64(salt),
    nonce: toBase64(nonce),
    data: toBase64(data),
    params: { m: ARGON2_PARAMS.m, t: ARGON2_PARAMS.t, p: ARGON2_PARAMS.p },
    norm: DEFAULT_NORM,
  });
}

type Envelope = { v: 1; kdf: string; magic: string; salt: string; nonce: string; data: string; params: object; norm: string };

/**
 * JSON.stringify of the envelope, joined around the `data` text instead of scanning it for signs to
 * escape: Base64 has none, so the text is the same.
 */
function envelopeText(env: Envelope): string {
  const { data, params, norm, ...head } = env;
  const before = JSON.stringify(head);
  return `${before.slice(0, -1)},"data":"${data}",${JSON.stringify({ params, norm }).slice(1)}`;
}

function bytesOf(value: unknown, name: string, length?: number): Uint8Array {
  if (typeof value !== 'string') throw new InvalidExportFormatError(`${name} is not text`);
  let bytes: Uint8Array;
  try {
    bytes = fromBase64(value);
  } catch {
    throw new InvalidExportFormatError(`${name} is not base64`);
  }
  if (length !== undefined && bytes.length !== length) throw new InvalidExportFormatError(`${name} is not ${length} bytes`);
  return bytes;
}

/**
 * The plain export text of a protected file. Every defect of the envelope fails with
 * InvalidExportFormatError before any key derivation; a wrong password or an altered
 * ciphertext fails authentication.
 */
export async function decryptExport(text: string, password: string, onProgress?: ExportProgress): Promise<string> {
  let env: unknown;
  try {
    env = parseEnvelope(text);
  } catch {
    throw new InvalidExportFormatError('not JSON');
  }
  if (typeof env !== 'object' || env === null || Array.isArray(env)) throw new InvalidExportFormatError('not an object');
  const e = env as Record<string, unknown>;
  if (e.magic !== EXPORT_MAGIC || e.v !== 1 || e.kdf !== 'argon2id') throw new InvalidExportFormatError('unknown format or version');
  if (!isSaneArgon2Params(e.params)) throw new InvalidExportFormatError('key derivation cost out of bounds');
  if (!isValidNorm(e.norm)) throw new InvalidExportFormatError('unknown normalisation form');
  const salt = bytesOf(e.salt, 'salt', 16);
  const nonce = bytesOf(e.nonce, 'nonce', 24);
  const data = bytesOf(e.data, 'data');
  if (data.length < 16) throw new InvalidExportFormatError('data is shorter than its tag');
  const { m, t, p } = e.params;
  const kek = await deriveKek(password, salt, { m, t, p }, e.norm, onProgress);
  try {
    const plain = xchacha20poly1305(kek, nonce).decrypt(data);
    return new TextDecoder('utf-8', { fatal: true }).decode(plain);
  } finally {
    kek.fill(0);
  }
}
