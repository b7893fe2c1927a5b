import { describe, expect, it, vi } from 'vitest';
import { canReceiveMail, checkSignupEmail } from '@/auth/email-check';
import { createTokenSlot, getCaptchaToken, isFromCaptchaFrame, parseCaptchaMessage, provideCaptcha, CaptchaError } from '@/auth/captcha';
import { parseLoopbackCallback, runLoopbackAuth, type LoopbackShell } from '@/auth/loopback';

type Rec = { type: number; data: string };
const answers = (by: Record<string, { Status: number; Answer?: Rec[] } | number>) =>
  (async (url: string) => {
    const type = new URL(url).searchParams.get('type')!;
    const a = by[type] ?? { Status: 0 };
    if (typeof a === 'number') return new Response('', { status: a });
    return new Response(JSON.stringify(a), { status: 200 });
  }) as unknown as typeof fetch;

describe('canReceiveMail', () => {
  it.each([
    ['null MX only', { MX: { Status: 0, Answer: [{ type: 15, data: '0 .' }] } }, false],
    ['a real MX beside a null one', { MX: { Status: 0, Answer: [{ type: 15, data: '0 .' }, { type: 15, data: '10 mx.example.com.' }] } }, true],
    ['no such domain', { MX: { Status: 3 } }, false],
    ['no MX, an AAAA record', { MX: { Status: 0 }, A: { Status: 0 }, AAAA: { Status: 0, Answer: [{ type: 28, data: '::1' }] } }, true],
    ['no MX, an A record', { MX: { Status: 0 }, A: { Status: 0, Answer: [{ type: 1, data: '1.2.3.4' }] } }, true],
    ['no MX, nothing else', { MX: { Status: 0 }, A: { Status: 0 }, AAAA: { Status: 0 } }, false],
    ['no MX, A says no such domain', { MX: { Status: 0 }, A: { Status: 3 } }, false],
    ['resolver status 500', { MX: 500 }, true],
    ['resolver SERVFAIL', { MX: { Status: 2 } }, true],
  ])('%s', async (_name, by, expected) => {
    expect(await canReceiveMail('example.test', answers(by))).toBe(expected);
  });

  it('a resolver slower than 4 s counts as deliverable', async () => {
    vi.useFakeTimers();
    try {
      const never = (() => new Promise<Response>(() => {})) as unknown as typeof fetch;
      const p = canReceiveMail('slow.test', never);
      await vi.advanceTimersByTimeAsync(4001);
      expect(await p).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });

  it('unreadable JSON and thrown network errors count as deliverable', async () => {
    expect(await canReceiveMail('x.test', (async () => new Response('<html>', { status: 200 })) as unknown as typeof fetch)).toBe(true);
    expect(await canReceiveMail('x.test', (async () => { throw new TypeError('Failed to fetch'); }) as unknown as typeof fetch)).toBe(true);
  });

  it('checkSignupEmail: a listed throw-away domain asks no resolver', async () => {
    const f = vi.fn(answers({}));
    expect(await checkSignupEmail('x@mailinator.com', f)).toBe('disposable');
    expect(f).not.toHaveBeenCalled();
    expect(await checkSignupEmail('x@dead.test', answers({ MX: { Status: 3 } }))).toBe('undeliverable');
    expect(await checkSignupEmail('x@fine.test', answers({ MX: { Status: 0, Answer: [{ type: 15, data: '10 mx.fine.test.' }] } }))).toBeNull();
    // The first call transforms the whole throw-away domain list, which takes long on a busy machine.
  }, 120_000);
});

describe('captcha message protocol', () => {
  it.each([
    [{ type: 'turnstile', event: 'token', token: 'abc' }, { event: 'token', token: 'abc' }],
    [{ type: 'turnstile', event: 'token', token: '' }, null],
    [{ type: 'turnstile', event: 'token' }, null],
    [{ type: 'turnstile', event: 'ready' }, { event: 'ready' }],
    [{ type: 'turnstile', event: 'expired', token: 'ignored' }, { event: 'expired' }],
    [{ type: 'turnstile', event: 'invoke', command: 'db_query' }, null],
    [{ type: 'other', event: 'token', token: 'abc' }, null],
    ['{"type":"turnstile","event":"ready"}', null],
    [null, null],
  ])('%j', (data, expected) => expect(parseCaptchaMessage(data)).toEqual(expected));

  it('accepts only the frame window at the page origin', () => {
    const frame = {} as Window;
    const other = {} as Window;
    expect(isFromCaptchaFrame({ source: frame, origin: 'tallowind://app' }, 'tallowind://app', frame)).toBe(true);
    expect(isFromCaptchaFrame({ source: other, origin: 'tallowind://app' }, 'tallowind://app', frame)).toBe(false);
    expect(isFromCaptchaFrame({ source: frame, origin: 'https://evil.test' }, 'tallowind://app', frame)).toBe(false);
    expect(isFromCaptchaFrame({ source: null, origin: 'tallowind://app' }, 'tallowind://app', null)).toBe(false);
  });

  it('one token per request; the second waits for the token after the reset', async () => {
    const resets: number[] = [];
    const slot = createTokenSlot(() => resets.push(1));
    slot.put('t1');
    expect(await slot.take()).toBe('t1');
    const second = slot.take();
    let got: string | null = null;
    void second.then((t) => (got = t));
    await Promise.resolve();
    expect(got).toBeNull();
    slot.put('t2');
    expect(await second).toBe('t2');
    expect(resets.length).toBe(2);
  });

  it('an expired token is never handed out; a failure rejects waiting takers until a token comes', async () => {
    const slot = createTokenSlot(() => {});
    slot.put('old');
    slot.expire();
    const waiting = slot.take();
    slot.fail();
    await expect(waiting).rejects.toBeInstanceOf(CaptchaError);
    await expect(slot.take()).rejects.toBeInstanceOf(CaptchaError);
    slot.put('fresh');
    expect(await slot.take()).toBe('fresh');
  });

  it('the newest provider answers; removing it falls back', async () => {
    expect(await getCaptchaToken()).toBeUndefined();
    const a = provideCaptcha(async () => 'A');
    const b = provideCaptcha(async () => 'B');
    expect(await getCaptchaToken()).toBe('B');
    b();
    expect(await getCaptchaToken()).toBe('A');
    a();
  });
});

describe('loopback sign-in', () => {
  it.each([
    ['http://127.0.0.1:5/?state=s&code=c1', 's', 'c1'],
    ['http://127.0.0.1:5/?state=other&code=c1', 's', 'loopback callback state mismatch'],
    ['http://127.0.0.1:5/?code=c1', '', 'loopback callback state mismatch'],
    ['http://127.0.0.1:5/?state=s&error=access_denied', 's', 'access_denied'],
    ['http://127.0.0.1:5/?state=s', 's', 'loopback callback carried neither a code nor an error'],
  ])('%s', (url, state, expected) => {
    let out: string;
    try {
      out = parseLoopbackCallback(url, state);
    } catch (e) {
      out = (e as Error).message;
    }
    expect(out).toBe(expected);
  });

  function fakeShell(redirect: (port: number) => string | null) {
    const handlers = new Set<(u: string) => void>();
    const cancelled: number[] = [];
    const shell: LoopbackShell = {
      start: async () => 4711,
      onUrl: (h) => {
        handlers.add(h);
        return () => handlers.delete(h);
      },
      cancel: async (port) => {
        cancelled.push(port);
      },
      openUrl: async () => {
        const u = redirect(4711);
        if (u) queueMicrotask(() => handlers.forEach((h) => h(u)));
      },
    };
    return { shell, handlers, cancelled };
  }

  it('returns the code and redirect address, then leaves no listener or subscription', async () => {
    const f = fakeShell((p) => `http://127.0.0.1:${p}/?state=st&code=abc`);
    const out = await runLoopbackAuth(async (redirectUri) => ({ url: `https://consent.test/?r=${redirectUri}`, state: 'st' }), f.shell);
    expect(out).toEqual({ code: 'abc', redirectUri: 'http://127.0.0.1:4711' });
    expect(f.handlers.size).toBe(0);
    expect(f.cancelled).toEqual([4711]);
  });

  it('times out and cancels the listener; a failing buildRequest also cancels it', async () => {
    const f = fakeShell(() => null);
    await expect(runLoopbackAuth(async () => ({ url: 'https://c.test', state: 's' }), f.shell, 20)).rejects.toThrow(/Timed out/);
    expect(f.cancelled).toEqual([4711]);
    expect(f.handlers.size).toBe(0);
    const g = fakeShell(() => null);
    await expect(runLoopbackAuth(async () => { throw new Error('no client id'); }, g.shell)).rejects.toThrow('no client id');
    expect(g.cancelled).toEqual([4711]);
  });
});

describe('captcha page address', () => {
  it('is on the web host with the site key and theme, never relative to the app origin', async () => {
    const { captchaPageUrl } = await import('@/auth/captcha');
    const u = new URL(captchaPageUrl('site key', 'dark'));
    expect(u.origin).toBe('https://tallowind.app');
    expect(u.pathname).toBe('/captcha.html');
    expect([u.searchParams.get('sitekey'), u.searchParams.get('theme')]).toEqual(['site key', 'dark']);
    expect(u.searchParams.has('vendor')).toBe(false);
  });

  it('names a stand-in vendor script for the page to load on a loopback host', async () => {
    const { configureAuth } = await import('@/auth/config');
    const { captchaPageUrl } = await import('@/auth/captcha');
    configureAuth({ webHost: 'http://127.0.0.1:4100', captchaScript: 'http://127.0.0.1:4100/turnstile/v0/api.js' });
    try {
      const u = new URL(captchaPageUrl('k', 'light'));
      expect([u.origin, u.searchParams.get('vendor')]).toEqual(['http://127.0.0.1:4100', 'http://127.0.0.1:4100/turnstile/v0/api.js']);
    } finally {
      configureAuth({ webHost: 'https://tallowind.app', captchaScript: 'https://challenges.cloudflare.com/turnstile/v0/api.js' });
    }
  });
});
