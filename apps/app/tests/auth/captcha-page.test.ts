// The captcha page's script in a VM: whom it posts to, and which messages reset the widget.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { describe, expect, it } from 'vitest';

const source = fs.readFileSync(path.resolve(__dirname, '../../public/captcha.js'), 'utf8');

function runPage(opts: { href: string; ancestors?: string[]; framed?: boolean }) {
  const posted: { msg: unknown; target: string }[] = [];
  const listeners: ((ev: unknown) => void)[] = [];
  const scripts: string[] = [];
  const resets: string[] = [];
  const parent = { postMessage: (msg: unknown, target: string) => posted.push({ msg, target }) };
  const loc = new URL(opts.href);
  const win: Record<string, unknown> = {
    location: Object.assign(loc, opts.ancestors ? { ancestorOrigins: opts.ancestors } : {}),
    addEventListener: (type: string, fn: (ev: unknown) => void) => type === 'message' && listeners.push(fn),
  };
  win.window = win;
  win.parent = opts.framed === false ? win : parent;
  win.document = { createElement: () => ({}), head: { appendChild: (s: { src: string }) => scripts.push(s.src) } };
  win.URL = URL;
  win.URLSearchParams = URLSearchParams;
  vm.runInNewContext(source, win);
  const load = () => {
    win.turnstile = { render: () => 'w1', reset: (id: string) => resets.push(id) };
    (win.onTurnstileLoad as () => void)();
  };
  const message = (ev: { source: unknown; origin: string; data: unknown }) => listeners.forEach((l) => l(ev));
  return { posted, scripts, resets, load, message, parent };
}

describe('captcha page', () => {
  it('an unknown parent origin: every allowed origin is a target', () => {
    const p = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k&theme=dark' });
    p.load();
    expect(p.posted.map((x) => x.target)).toEqual(['tallowind://localhost', 'http://tallowind.localhost', 'https://tallowind.app']);
    expect(p.posted[0].msg).toEqual({ type: 'turnstile', event: 'ready' });
  });

  it('an allowed parent gets the messages alone; a foreign parent gets nothing', () => {
    const ok = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k', ancestors: ['tallowind://localhost'] });
    ok.load();
    expect(ok.posted.map((x) => x.target)).toEqual(['tallowind://localhost']);
    const evil = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k', ancestors: ['https://evil.test'] });
    evil.load();
    expect(evil.posted).toEqual([]);
  });

  it('no site key posts "error"; not framed posts nothing', () => {
    const p = runPage({ href: 'https://tallowind.app/captcha.html', ancestors: ['tallowind://localhost'] });
    p.load();
    expect(p.posted.map((x) => (x.msg as { event: string }).event)).toEqual(['error']);
    const top = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k', framed: false });
    top.load();
    expect(top.posted).toEqual([]);
  });

  it('resets only for the parent window at an allowed origin', () => {
    const p = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k' });
    p.load();
    p.message({ source: {}, origin: 'tallowind://localhost', data: { type: 'turnstile-reset' } });
    p.message({ source: p.parent, origin: 'https://evil.test', data: { type: 'turnstile-reset' } });
    p.message({ source: p.parent, origin: 'tallowind://localhost', data: { type: 'other' } });
    expect(p.resets).toEqual([]);
    p.message({ source: p.parent, origin: 'tallowind://localhost', data: { type: 'turnstile-reset' } });
    expect(p.resets).toEqual(['w1']);
  });

  it('only a page on the loopback host may name a vendor stand-in, and only a loopback one', () => {
    const remote = runPage({ href: 'https://tallowind.app/captcha.html?sitekey=k&vendor=http://127.0.0.1:9/api.js' });
    expect(remote.scripts[0]).toMatch(/^https:\/\/challenges\.cloudflare\.com\/turnstile\/v0\/api\.js\?/);
    const local = runPage({ href: 'http://127.0.0.1:8080/captcha.html?sitekey=k&vendor=http://127.0.0.1:9/api.js' });
    expect(local.scripts[0]).toMatch(/^http:\/\/127\.0\.0\.1:9\/api\.js\?render=explicit&onload=onTurnstileLoad$/);
    const foreign = runPage({ href: 'http://127.0.0.1:8080/captcha.html?sitekey=k&vendor=https://evil.test/x.js' });
    expect(foreign.scripts[0]).toMatch(/^https:\/\/challenges\.cloudflare\.com\//);
  });
});
