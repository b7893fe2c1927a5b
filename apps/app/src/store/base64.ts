// Standard Base64 for large payloads (a whole backup). The engine's own codec is used where there is
// one (Uint8Array.toBase64/fromBase64 in chromium and WebKitGTK 2.50, Buffer in Node); the script
// form writes through a byte table and one decode of the ASCII result, because building the text a
// character at a time takes seconds at tens of MiB.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const ENC = new Uint8Array(64).map((_, i) => ALPHABET.charCodeAt(i));
const DEC = new Int16Array(128).fill(-1);
for (let i = 0; i < 64; i++) DEC[ALPHABET.charCodeAt(i)] = i;
const PAD = 61; // '='

type NativeBase64 = { toBase64?: (this: Uint8Array) => string };
type NativeFromBase64 = { fromBase64?: (text: string, options: { lastChunkHandling: 'strict' }) => Uint8Array };
type NodeBuffer = { buffer: ArrayBufferLike; byteOffset: number; length: number; toString(encoding: 'base64'): string };
type BufferType = { from(data: ArrayBufferLike | string, offsetOrEncoding?: number | 'base64', length?: number): NodeBuffer };

const nativeTo = (Uint8Array.prototype as NativeBase64).toBase64;
const nativeFrom = (Uint8Array as NativeFromBase64).fromBase64;
const NodeBuf = (globalThis as { Buffer?: BufferType }).Buffer;

// Anything but the alphabet and the padding sign (the codecs would skip white space or read '-' and '_').
const FOREIGN = /[^A-Za-z0-9+/=]/;

export function encodeBase64(bytes: Uint8Array): string {
  if (nativeTo) return nativeTo.call(bytes);
  if (NodeBuf) return NodeBuf.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('base64');
  return scriptEncode(bytes);
}

function scriptEncode(bytes: Uint8Array): string {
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

const fail = (): never => {
  throw new Error('malformed base64 text');
};

/** The count of padding signs, after checking the length and that padding leaves only zero bits. */
function checkedPad(text: string): number {
  const len = text.length;
  if (len % 4 !== 0) fail();
  const pad = len === 0 ? 0 : text.charCodeAt(len - 1) === PAD ? (text.charCodeAt(len - 2) === PAD ? 2 : 1) : 0;
  // The last sign that carries data, and the bits of it that padding leaves unused.
  if (pad && (DEC[text.charCodeAt(len - pad - 1)] ?? -1) & (pad === 1 ? 3 : 15)) fail();
  return pad;
}

/**
 * Strict: only the standard alphabet, length a multiple of 4, padding only at the end, and the bits
 * that padding leaves over all zero (as the engines' strict decoder requires).
 */
export function decodeBase64(text: string): Uint8Array {
  if (nativeFrom) {
    if (text.length % 4 !== 0 || FOREIGN.test(text)) fail();
    try {
      return nativeFrom.call(Uint8Array, text, { lastChunkHandling: 'strict' });
    } catch {
      return fail();
    }
  }
  const pad = checkedPad(text);
  return NodeBuf ? bufferDecode(NodeBuf, text, pad) : scriptDecode(text, pad);
}

function bufferDecode(B: BufferType, text: string, pad: number): Uint8Array {
  // Buffer skips what it cannot read, so the shape is checked here.
  if (FOREIGN.test(text)) fail();
  const first = text.indexOf('=');
  if (first !== -1 && first < text.length - pad) fail();
  const buf = B.from(text, 'base64');
  if (buf.length !== (text.length / 4) * 3 - pad) fail();
  return new Uint8Array(buf.buffer, buf.byteOffset, buf.length);
}

function scriptDecode(text: string, pad: number): Uint8Array {
  const len = text.length;
  const out = new Uint8Array((len / 4) * 3 - pad);
  const full = len - (pad ? 4 : 0);
  const at = (i: number) => {
    const code = text.charCodeAt(i);
    const d = code < 128 ? DEC[code] : -1;
    if (d < 0) fail();
    return d;
  };
  let o = 0;
  for (let i = 0; i < full; i += 4) {
    const v = (at(i) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
    out[o++] = v >> 16;
    out[o++] = (v >> 8) & 255;
    out[o++] = v & 255;
  }
  if (pad) {
    const v = (at(full) << 18) | (at(full + 1) << 12) | (pad === 1 ? at(full + 2) << 6 : 0);
    out[o++] = v >> 16;
    if (pad === 1) out[o] = (v >> 8) & 255;
  }
  return out;
}

/** The script codec on its own (engines without a native one), so tests can hold it against the others. */
export const scriptBase64 = {
  encode: scriptEncode,
  decode: (text: string) => scriptDecode(text, checkedPad(text)),
};

// Signs other than printable ASCII, tab and line breaks (the rest of ASCII just takes the longer way).
const NON_ASCII = /[^\t\n\r\x20-\x7e]/;

/**
 * The UTF-8 bytes of a large text (a whole backup). TextEncoder.encode grows its output as it goes and
 * takes several times as long in chromium as encodeInto into a buffer of the right size: printable
 * ASCII is one byte a sign; any other text gets room for three (the most a UTF-16 unit takes) and a
 * view of what was written.
 */
export function utf8Bytes(text: string): Uint8Array {
  const ascii = !NON_ASCII.test(text);
  const out = new Uint8Array(ascii ? text.length : text.length * 3);
  const { written } = new TextEncoder().encodeInto(text, out);
  return ascii ? out : out.subarray(0, written);
}
