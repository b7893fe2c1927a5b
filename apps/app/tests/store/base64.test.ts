// The large-payload Base64 codec agrees with the platform's for every padding case and refuses
// anything outside the standard alphabet and shape.
import { expect, test } from 'vitest';
import { decodeBase64, encodeBase64 } from '@/store/base64';

test('round trip against the platform codec for every remainder', () => {
  for (let n = 0; n < 40; n++) {
    const bytes = Uint8Array.from({ length: n }, (_, i) => (i * 97 + n * 31) & 255);
    const ref = btoa(String.fromCharCode(...bytes));
    expect(encodeBase64(bytes)).toBe(ref);
    expect([...decodeBase64(ref)]).toEqual([...bytes]);
  }
});

test.each(['A', 'AAA', 'AA=A', '=AAA', 'AA==AAAA', 'AB-_', 'AAA\u00e9', 'AAAA '])('refuses %j', (text) => {
  expect(() => decodeBase64(text)).toThrow('malformed base64 text');
});
