// The captcha stand-in's verify endpoint: single-use tokens, expiry, the fail switch, the secret.
import { spawn, type ChildProcess } from 'node:child_process';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

let child: ChildProcess;
let base = '';

beforeAll(async () => {
  child = spawn('node', [path.resolve(__dirname, '../../../../services/captcha/server.mjs'), '--secret', 's3', '--ttl', '1'], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise<string>((resolve) => {
    let out = '';
    child.stdout!.on('data', (d) => {
      out += d;
      const m = /TALLOWIND_CAPTCHA_URL=(\S+)[\s\S]*ready/.exec(out);
      if (m) resolve(m[1]);
    });
  });
});
afterAll(() => child?.kill('SIGTERM'));

const issue = async () => ((await (await fetch(`${base}/issue`, { method: 'POST' })).json()) as { token: string | null }).token;
const verify = async (token: string, secret = 's3') =>
  (await (await fetch(`${base}/siteverify`, { method: 'POST', body: new URLSearchParams({ secret, response: token }) })).json()) as { success: boolean; 'error-codes': string[] };

describe('captcha stand-in', () => {
  it('a token passes once; a second use, an unknown token and a wrong secret fail', async () => {
    const t = (await issue())!;
    expect((await verify(t)).success).toBe(true);
    expect(await verify(t)).toMatchObject({ success: false, 'error-codes': ['invalid-input-response'] });
    expect((await verify('made-up')).success).toBe(false);
    expect(await verify((await issue())!, 'other')).toMatchObject({ success: false, 'error-codes': ['invalid-input-secret'] });
  });

  it('an expired token fails', async () => {
    const t = (await issue())!;
    await new Promise((r) => setTimeout(r, 1200));
    expect(await verify(t)).toMatchObject({ success: false, 'error-codes': ['timeout-or-duplicate'] });
  });

  it('the switch fails every check and issues nothing', async () => {
    const t = (await issue())!;
    await fetch(`${base}/admin`, { method: 'POST', body: JSON.stringify({ fail: true }) });
    try {
      expect((await verify(t)).success).toBe(false);
      expect(await issue()).toBeNull();
    } finally {
      await fetch(`${base}/admin`, { method: 'POST', body: JSON.stringify({ fail: false }) });
    }
    expect((await verify((await issue())!)).success).toBe(true);
  });
});
