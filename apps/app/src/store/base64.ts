// Standard Base64 for large payloads (a whole backup): written through a byte table and one decode of
// the ASCII result, because building the text a character at a time takes seconds at tens of MiB.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const ENC = new Uint8Array(64).map((_, i) => ALPHABET.charCodeAt(i));
const DEC = new Int16Array(128).fill(-1);
for (let i = 0; i < 64; i++) DEC[ALPHABET.charCodeAt(i)] = i;
const PAD = 61; // '='

type NativeBase64 = { toBase64?: (this: Uint8Array) => string };
type NativeFromBase64 = { fromBase64?: (text: string, options: { lastChunkHandling: 'strict' }) => Uint8Array };
// The native decoder skips ASCII white space, which the strict form refuses.
const WHITE = /[\t\n\f\r ]/;

export function encodeBase64(bytes: Uint8Array): string {
  // Engines that have it (chromium, WebKitGTK 2.50) encode natively.
  const native = (Uint8Array.prototype as NativeBase64).toBase64;
  if (native) return native.call(bytes);
  const n = bytes.length;
  const out = new Uint8Array(Math.ceil(n / 3) * 4);
  let o = 0;
  let i = 0;
  for (; i + 2 < n; i += 3) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = ENC[v >> 18];
    out[o++] = ENC[(v >> 12) & 63];
    out[o++] = ENC[(v >> 6) & 63];
    out[o++] = ENC[v & 63];
  }
  if (i < n) {
    const v = (bytes[i] << 16) | (i + 1 < n ? bytes[i + 1] << 8 : 0);
    out[o++] = ENC[v >> 18];
    out[o++] = ENC[(v >> 12) & 63];
    out[o++] = i + 1 < n ? ENC[(v >> 6) & 63] : PAD;
    out[o] = PAD;
  }
  // The bytes are ASCII, so the UTF-8 decoder (the engines' fastest) reads them as they are.
  return new TextDecoder().decode(out);
}

/** Strict: only the standard alphabet, length a multiple of 4, padding only at the end. */
export function decodeBase64(text: string): Uint8Array {
  const len = text.length;
  if (len % 4 !== 0) throw new Error('malformed base64 text');
  const native = (Uint8Array as unknown as NativeFromBase64).fromBase64;
  if (native) {
    if (WHITE.test(text)) throw new Error('malformed base64 text');
    try {
      return native.call(Uint8Array, text, { lastChunkHandling: 'strict' });
    } catch {
      throw new Error('malformed base64 text');
    }
  }
  const pad = len === 0 ? 0 : text.charCodeAt(len - 1) === PAD ? (text.charCodeAt(len - 2) === PAD ? 2 : 1) : 0;
  const out = new Uint8Array((len / 4) * 3 - pad);
  const body = len - (pad ? 4 : 0);
  const at = (i: number) => {
    const code = text.charCodeAt(i);
    const d = code < 128 ? DEC[code] : -1;
    if (d < 0) throw new Error('malformed base64 text');
    return d;
  };
  let o = 0;
  for (let i = 0; i < body; i += 4) {
    const v = (at(i) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
    out[o++] = v >> 16;
    out[o++] = (v >> 8) & 255;
    out[o++] = v & 255;
  }
  if (pad) {
    const v = (at(body) << 18) | (at(body + 1) << 12) | (pad === 1 ? at(body + 2) << 6 : 0);
    out[o++] = v >> 16;
    if (pad === 1) out[o] = (v >> 8) & 255;
  }
  return out;
}
