// The sync row envelope: version byte, fresh 24-byte nonce, XChaCha20-Poly1305 of the row's
// compact JSON, bound to owner, table, row id and update time. Also the byte helpers shared by the
// key wraps, the cached key and the encrypted export.
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';

const VERSION = 1;
const enc = new TextEncoder();
const dec = new TextDecoder('utf-8', { fatal: true });

export class MalformedPgHexError extends Error {
  constructor(message = 'malformed postgres hex literal') {
    super(message);
    this.name = 'MalformedPgHexError';
  }
}

// Small requests (nonces, salts, keys) come from a pool refilled 16 KiB at a time: one call to the
// platform's generator per row costs more than the cipher itself. Used bytes are zeroed.
const POOL = new Uint8Array(16384);
let poolAt = POOL.length;

export function randomBytes(n: number): Uint8Array {
  if (n <= 256) {
    if (poolAt + n > POOL.length) {
      globalThis.crypto.getRandomValues(POOL);
      poolAt = 0;
    }
    const out = POOL.slice(poolAt, poolAt + n);
    POOL.fill(0, poolAt, poolAt + n);
    poolAt += n;
    return out;
  }
  const out = new Uint8Array(n);
  // getRandomValues fills at most 65536 bytes per call.
  for (let i = 0; i < n; i += 65536) globalThis.crypto.getRandomValues(out.subarray(i, Math.min(n, i + 65536)));
  return out;
}

/** Any time text as the 24-character UTC form with milliseconds; unparseable text fails. */
export function canonicalTime(text: string): string {
  const ms = Date.parse(text);
  if (!Number.isFinite(ms)) throw new Error(`invalid time text: ${text}`);
  return new Date(ms).toISOString();
}

export function rowAad(userId: string, table: string, rowId: string, updatedAt: string): Uint8Array {
  const parts = [userId, table, rowId, updatedAt].map((s) => enc.encode(s));
  const out = new Uint8Array(parts.reduce((n, p) => n + 4 + p.length, 0));
  const view = new DataView(out.buffer);
  let o = 0;
  for (const p of parts) {
    view.setUint32(o, p.length, false);
    out.set(p, o + 4);
    o += 4 + p.length;
  }
  return out;
}

function fullAad(binding: Uint8Array): Uint8Array {
  const out = new Uint8Array(binding.length + 1);
  out[0] = VERSION;
  out.set(binding, 1);
  return out;
}

export function sealBytes(plain: Uint8Array, key: Uint8Array, binding: Uint8Array): Uint8Array {
  const nonce = randomBytes(24);
  const sealed = xchacha20poly1305(key, nonce, fullAad(binding)).encrypt(plain);
  const out = new Uint8Array(25 + sealed.length);
  out[0] = VERSION;
  out.set(nonce, 1);
  out.set(sealed, 25);
  return out;
}

export function openBytes(envelope: Uint8Array, key: Uint8Array, binding: Uint8Array): Uint8Array {
  const v = envelope.length > 0 ? envelope[0] : 0;
  if (v !== VERSION) throw new Error(`unsupported row ciphertext version: ${v}`);
  if (envelope.length < 41) throw new Error('row ciphertext is too short');
  return xchacha20poly1305(key, envelope.subarray(1, 25), fullAad(binding)).decrypt(envelope.subarray(25));
}

export function encryptRow(row: unknown, key: Uint8Array, binding: Uint8Array): Uint8Array {
  return sealBytes(enc.encode(JSON.stringify(row)), key, binding);
}

export function decryptRow(envelope: Uint8Array, key: Uint8Array, binding: Uint8Array): Record<string, unknown> {
  const value = JSON.parse(dec.decode(openBytes(envelope, key, binding)));
  if (value === null || typeof value !== 'object' || Array.isArray(value)) throw new Error('decrypted row is not an object');
  return value as Record<string, unknown>;
}

export function reencryptRow(envelope: Uint8Array, oldKey: Uint8Array, newKey: Uint8Array, binding: Uint8Array): Uint8Array {
  return sealBytes(openBytes(envelope, oldKey, binding), newKey, binding);
}

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));

export function toHexDigits(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i++) s += HEX[bytes[i]];
  return s;
}

export function toPgHex(bytes: Uint8Array): string {
  return '\\x' + toHexDigits(bytes);
}

export function fromPgHex(text: string): Uint8Array {
  const digits = text.startsWith('\\x') ? text.slice(2) : text;
  if (digits.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(digits)) {
    throw new MalformedPgHexError(`malformed postgres hex literal (${digits.length} chars)`);
  }
  const out = new Uint8Array(digits.length / 2);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(digits.substr(i * 2, 2), 16);
  return out;
}

export function toBase64(bytes: Uint8Array): string {
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin);
}

export function fromBase64(text: string): Uint8Array {
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text) || text.length % 4 !== 0) throw new Error('malformed base64 text');
  const bin = atob(text);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}
