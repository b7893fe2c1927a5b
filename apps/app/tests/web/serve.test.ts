import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, headersFor, parseHeaderRules } from '../../scripts/serve.mjs';

const template = fs.readFileSync(path.join(__dirname, '../../scripts/headers.template'), 'utf8').replace('{{INLINE_SCRIPT_HASHES}}', "'sha256-x'");
const rules = parseHeaderRules(template);

describe('header rules of the web host', () => {
  it('give every path the site-wide headers and the captcha page only its framing policy', () => {
    const root = headersFor(rules, '/');
    expect(root['X-Content-Type-Options']).toBe('nosniff');
    expect(root['Cache-Control']).toBe('no-cache');
    expect(root['Content-Security-Policy']).toMatch(/^default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-x'/);
    const captcha = headersFor(rules, '/captcha');
    expect(captcha['Content-Security-Policy']).toBe("frame-ancestors 'self' tallowind://localhost http://tallowind.localhost");
    expect(captcha['X-Frame-Options']).toBeUndefined();
    expect(captcha['X-Content-Type-Options']).toBe('nosniff');
    expect(headersFor(rules, '/_expo/static/js/web/entry-1.js')['Cache-Control']).toBe('public, max-age=31536000, immutable');
    expect(headersFor(rules, '/x/y.wasm')['Content-Type']).toBe('application/wasm');
  });

  it('join a header set twice with a comma', () => {
    const r = parseHeaderRules('/*\n  Link: <a>\n/x\n  Link: <b>\n');
    expect(headersFor(r, '/x').Link).toBe('<a>, <b>');
  });
});

describe('static server', () => {
  let dir: string;
  let server: any;
  let base: string;
  beforeAll(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-'));
    fs.writeFileSync(path.join(dir, 'index.html'), '<html>app</html>');
    fs.writeFileSync(path.join(dir, 'robots.txt'), 'User-agent: *');
    fs.writeFileSync(path.join(dir, '_headers'), template);
    server = createServer(dir);
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    base = `http://127.0.0.1:${server.address().port}`;
  });
  afterAll(() => server.close());

  it('falls back to the index page, serves files as they are, and never serves outside its folder', async () => {
    const deep = await fetch(`${base}/goals/abc`);
    expect(await deep.text()).toBe('<html>app</html>');
    expect(deep.headers.get('content-type')).toMatch(/text\/html/);
    const stale = await fetch(`${base}/_expo/static/js/web/gone-123.js`);
    expect(stale.headers.get('x-content-type-options')).toBe('nosniff');
    expect(stale.headers.get('content-type')).toMatch(/text\/html/); // fails as a script, which triggers the chunk reload
    expect(await (await fetch(`${base}/robots.txt`)).text()).toBe('User-agent: *');
    expect(await (await fetch(`${base}/_headers`)).text()).toBe('<html>app</html>');
    const escape = await fetch(`${base}/..%2f..%2fetc/passwd`);
    expect([403, 200]).toContain(escape.status);
    expect(await escape.text()).not.toContain('root:');
  });
});
