// The large-payload Base64 codec (the engine's where there is one, and the script form) agrees with
// the platform's for every padding case and refuses anything outside the standard alphabet and shape.
import { expect, test } from 'vitest';
import { decodeBase64, encodeBase64, scriptBase64, utf8Bytes } from '@/store/base64';

const codecs = [
  ['engine', { encode: encodeBase64, decode: decodeBase64 }],
  ['script', scriptBase64],
] as const;

test.each(codecs)('%s: round trip against the platform codec for every remainder', (_name, c) => {
  for (let n = 0; n < 40; n++) {
    const bytes = Uint8Array.from({ length: n }, (_, i) => (i * 97 + n * 31) & 255);
    const ref = btoa(String.fromCharCode(...bytes));
    expect(c.encode(bytes)).toBe(ref);
    expect([...c.decode(ref)]).toEqual([...bytes]);
  }
  // A view into a larger buffer encodes only its own bytes.
  expect(c.encode(new Uint8Array([1, 2, 3, 4, 5]).subarray(1, 3))).toBe(btoa('\x02\x03'));
});

const bad = ['A', 'AAA', 'AA=A', '=AAA', 'AA==AAAA', 'AB-_', 'AAA\u00e9', 'AAAA ', 'AA\nA', 'A===', '====', 'AB==', 'AAB='];
test.each(codecs.flatMap(([name, c]) => bad.map((text) => [name, c, text] as const)))('%s refuses %j', (_name, c, text) => {
  expect(() => c.decode(text)).toThrow('malformed base64 text');
});

test('UTF-8 bytes of ASCII and of every longer form', () => {
  for (const text of ['', 'plain {"a":1}', 'Zoë ✓ \u{1F600} \ud800 end', '\u0000\u007f\u0080\u07ff\u0800\uffff']) {
    expect([...utf8Bytes(text)]).toEqual([...new TextEncoder().encode(text)]);
  }
});
