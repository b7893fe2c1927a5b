import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, headersFor, parseHeaderRules } from '../../scripts/serve.mjs';
import { headerRules } from '../../scripts/web-headers.mjs';

const template = fs.readFileSync(path.join(__dirname, '../../scripts/headers.template'), 'utf8')
  .replace('{{INLINE_SCRIPT_HASHES}}', "'sha256-x'")
  .replace(/\{\{[A-Z]+\}\}/g, 'https://service.example');
const rules = parseHeaderRules(template);
const policyOf = (env: Record<string, string>) => {
  const text = headersFor(parseHeaderRules(headerRules('<script>boot()</script>', env)), '/')['Content-Security-Policy'];
  return Object.fromEntries(text.split(';').map((d: string) => d.trim().split(/\s+/)).map(([name, ...sources]: string[]) => [name, sources]));
};

describe('the policy of an export names the services its build was made against', () => {
  it('the hosted services when the build names none, with the index page\'s inline script by its hash', () => {
    const p = policyOf({});
    expect(p['connect-src']).toEqual(["'self'", 'https://tallowind.supabase.co', 'https://openrouter.ai', 'https://cloudflare-dns.com',
      'https://*.ingest.sentry.io', 'https://*.ingest.us.sentry.io', 'https://*.ingest.de.sentry.io']);
    expect(p['script-src']).toEqual(["'self'", "'wasm-unsafe-eval'", "'sha256-MeZS89WlF0u+o0hCvHTBt4q1WHU+U+sJKgbdRUc36mY='", 'https://challenges.cloudflare.com']);
    expect(p['frame-src']).toEqual(['https://challenges.cloudflare.com']);
  });

  it('exactly the origin of each service the build names, in place of the hosted one', () => {
    const p = policyOf({
      EXPO_PUBLIC_TALLOWIND_BACKEND_URL: 'http://127.0.0.1:54321/',
      EXPO_PUBLIC_TALLOWIND_DOH_URL: 'http://127.0.0.1:5353/dns-query',
      EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT: 'http://127.0.0.1:7000/turnstile/v0/api.js',
      EXPO_PUBLIC_TALLOWIND_CRASH_DSN: 'https://key@o1.ingest.example.io/42',
    });
    expect(p['connect-src']).toEqual(["'self'", 'http://127.0.0.1:54321', 'https://openrouter.ai', 'http://127.0.0.1:5353', 'https://o1.ingest.example.io']);
    expect(p['script-src'].at(-1)).toBe('http://127.0.0.1:7000');
    expect(p['frame-src']).toEqual(['http://127.0.0.1:7000']);
  });

  it.each([
    ['not an address', 'backend'],
    ['javascript:alert(1)', 'javascript'],
    ['https://a.example; script-src *', 'a source of its own'],
  ])('refuses a backend address "%s" rather than let it write the policy', (url) => {
    expect(() => policyOf({ EXPO_PUBLIC_TALLOWIND_BACKEND_URL: url })).toThrow(/EXPO_PUBLIC_TALLOWIND_BACKEND_URL is not/);
  });

  it('keeps a path or query of the address out of the policy', () => {
    expect(policyOf({ EXPO_PUBLIC_TALLOWIND_BACKEND_URL: 'https://b.example/x;script-src%20*?q=1' })['connect-src'][1]).toBe('https://b.example');
  });
});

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
