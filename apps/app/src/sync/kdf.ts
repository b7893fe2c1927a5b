// Passphrase key derivation and its accepted bounds (shared with the encrypted export).
import { argon2idAsync } from '@noble/hashes/argon2.js';

export interface Argon2Params {
  m: number;
  t: number;
  p: number;
}

export const ARGON2_PARAMS: Readonly<Argon2Params> = Object.freeze({ m: 19456, t: 2, p: 1 });
export const DEFAULT_NORM = 'NFKC';
export const NORMS = ['NFC', 'NFD', 'NFKC', 'NFKD'] as const;
export type NormForm = (typeof NORMS)[number];

const within = (v: unknown, lo: number, hi: number) => typeof v === 'number' && Number.isInteger(v) && v >= lo && v <= hi;

export function isSaneArgon2Params(p: unknown): p is Argon2Params {
  if (!p || typeof p !== 'object') return false;
  const o = p as Record<string, unknown>;
  return within(o.m, 19456, 65536) && within(o.t, 2, 4) && within(o.p, 1, 4);
}

export function isValidNorm(form: unknown): form is NormForm {
  return typeof form === 'string' && (NORMS as readonly string[]).includes(form);
}

export async function deriveKek(
  passphrase: string,
  salt: Uint8Array,
  params: Argon2Params = ARGON2_PARAMS,
  norm: string = DEFAULT_NORM,
  onProgress?: (fraction: number) => void,
): Promise<Uint8Array> {
  if (!isSaneArgon2Params(params)) throw new Error('argon2 parameters out of bounds');
  if (!isValidNorm(norm)) throw new Error('invalid normalization form');
  const pw = new TextEncoder().encode(passphrase.normalize(norm));
  // asyncTick: yield to the event loop every few milliseconds while deriving.
  return argon2idAsync(pw, salt, { m: params.m, t: params.t, p: params.p, dkLen: 32, version: 0x13, asyncTick: 10, onProgress });
}
