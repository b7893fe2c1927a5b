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
// platform's generator per row costs more than the cipher itself. Every byte is handed out once and
// zeroed as it leaves the pool.
const POOL = new Uint8Array(16384);
let poolAt = POOL.length;

function takeRandom(dst: Uint8Array, n: number): void {
  if (poolAt + n > POOL.length) {
    globalThis.crypto.getRandomValues(POOL);
    poolAt = 0;
  }
  for (let i = 0; i < n; i++) {
    dst[i] = POOL[poolAt + i];
    POOL[poolAt + i] = 0;
  }
  poolAt += n;
}

export function randomBytes(n: number): Uint8Array {
  const out = new Uint8Array(n);
  if (n <= 256) {
    takeRandom(out, n);
    return out;
  }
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

// Per-row allocations cost about as much as sealing a short row, so a row's associated data, its
// plaintext on the way in and its ciphertext on the way out are staged in buffers kept here.
// Nothing else runs between filling and using them (the JSON text is made before and parsed
// after), and plaintext is wiped from them after every use.
let aadBuf = new Uint8Array(512);
let aadView = aadBuf.subarray(0, 0);
let textBuf = new Uint8Array(16384);
const TEXT_BUF_MAX = 65536;

function withVersion(binding: Uint8Array): Uint8Array {
  const n = binding.length + 1;
  if (aadBuf.length < n) {
    aadBuf = new Uint8Array(n);
    aadView = aadBuf.subarray(0, 0);
  }
  // Bindings of one table mostly have one length, so the view is usually reused.
  if (aadView.length !== n) aadView = aadBuf.subarray(0, n);
  aadBuf[0] = VERSION;
  aadBuf.set(binding, 1);
  return aadView;
}

// The kept buffer when n bytes fit in it (grown up to TEXT_BUF_MAX), else null.
function workspace(n: number): Uint8Array | null {
  if (n <= textBuf.length) return textBuf;
  if (n > TEXT_BUF_MAX) return null;
  textBuf = new Uint8Array(TEXT_BUF_MAX);
  return textBuf;
}

// Envelopes up to 2 KiB are cut from a shared 32 KiB block, one allocation per block rather than
// per row (a block is never written again once full). So an envelope's .buffer may hold other
// envelopes too: callers that hand on a buffer rather than the bytes must slice() first.
const BLOCK_SIZE = 32768;
const BLOCK_MAX_ITEM = 2048;
let block = new Uint8Array(BLOCK_SIZE);
let blockAt = 0;

function newEnvelope(n: number): Uint8Array {
  if (n > BLOCK_MAX_ITEM) return new Uint8Array(n);
  if (blockAt + n > BLOCK_SIZE) {
    block = new Uint8Array(BLOCK_SIZE);
    blockAt = 0;
  }
  const out = block.subarray(blockAt, blockAt + n);
  blockAt += n;
  return out;
}

// The cipher is given no output buffer: with one it inspects the backing store of its own copy of
// the nonce, which costs more than the allocation and the copy into the envelope it saves.
export function sealBytes(plain: Uint8Array, key: Uint8Array, binding: Uint8Array): Uint8Array {
  const nonce = new Uint8Array(24);
  takeRandom(nonce, 24);
  const sealed = xchacha20poly1305(key, nonce, withVersion(binding)).encrypt(plain);
  const out = newEnvelope(25 + sealed.length);
  out[0] = VERSION;
  out.set(nonce, 1);
  out.set(sealed, 25);
  return out;
}

function checkEnvelope(envelope: Uint8Array): void {
  const v = envelope.length > 0 ? envelope[0] : 0;
  if (v !== VERSION) throw new Error(`unsupported row ciphertext version: ${v}`);
  if (envelope.length < 41) throw new Error('row ciphertext is too short');
}

export function openBytes(envelope: Uint8Array, key: Uint8Array, binding: Uint8Array): Uint8Array {
  checkEnvelope(envelope);
  return xchacha20poly1305(key, envelope.subarray(1, 25), withVersion(binding)).decrypt(envelope.subarray(25));
}

export function encryptRow(row: unknown, key: Uint8Array, binding: Uint8Array): Uint8Array {
  const text: unknown = JSON.stringify(row);
  if (typeof text !== 'string') throw new TypeError('row has no JSON form');
  // At most 3 UTF-8 bytes per UTF-16 code unit.
  const buf = workspace(text.length * 3);
  const plain = buf ? buf.subarray(0, enc.encodeInto(text, buf).written) : enc.encode(text);
  try {
    return sealBytes(plain, key, binding);
  } finally {
    plain.fill(0);
  }
}

export function decryptRow(envelope: Uint8Array, key: Uint8Array, binding: Uint8Array): Record<string, unknown> {
  checkEnvelope(envelope);
  // The cipher reads a word at a time only from 4-byte aligned bytes, and the ciphertext starts at
  // byte 25 of the envelope: it is opened from an aligned copy (ciphertext only, left unwiped).
  let sealed = envelope.subarray(25);
  const buf = workspace(sealed.length);
  if (buf) {
    buf.set(sealed);
    sealed = buf.subarray(0, sealed.length);
  }
  const value = JSON.parse(dec.decode(xchacha20poly1305(key, envelope.subarray(1, 25), withVersion(binding)).decrypt(sealed)));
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
