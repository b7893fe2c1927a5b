// The account flows against the backend stand-in (build/backend), with the session kept in the
// desktop page's database. Skipped when the stand-in is not built.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureAuth } from '@/auth/config';
import { getSupabase, resetClientsForTests } from '@/auth/client';
import { provideCaptcha } from '@/auth/captcha';
import { useAuthStore, subscribeAuth, verifySession } from '@/auth/store';
import { AuthActionError, PasswordResetError, WrongCodeError, WrongPasswordError } from '@/auth/errors';
import { sendReauthCode, verifyIdentity } from '@/auth/reauth';
import { deleteAccount } from '@/auth/deletion';
import { desktopPage } from './desktop-env';
import type { TestSqlite } from '../store/sqlite';

const root = path.resolve(__dirname, '../../../..');
const bin = process.env.TALLOWIND_BACKEND_BIN || path.join(root, 'build/backend/tallowind-backend');
const require = createRequire(import.meta.url);

type Backend = {
  cfg: { url: string; anon_key: string };
  captcha: { token(): string };
  admin(method: string, sub: string, body?: unknown): Promise<any>;
  client(): import('@supabase/supabase-js').SupabaseClient;
  stop(): Promise<void>;
};

let b: Backend;
let db: TestSqlite;
let nextToken: () => string;
let n = 0;
const addr = (tag: string) => `Flow.${tag}.${Date.now()}.${++n}@Example.COM`;
const keys = async () => (await db.rows('SELECT key FROM sync_state ORDER BY key')).map((r) => r.key as string);
const lastCode = async (email: string) => {
  const { messages } = await b.admin('GET', `mail?email=${encodeURIComponent(email.trim().toLowerCase())}`);
  return messages[messages.length - 1]?.code as string;
};
const seedKeys = () => db.exec(`INSERT OR REPLACE INTO sync_state (key, value) VALUES ('dek','k'),('generation','1'),('cursor','5')`, [], 'run');
// A calendar link with this device's calendar-service state beside it, a legacy grant among it.
const seedCalendar = async () => {
  await db.exec(`INSERT OR REPLACE INTO google_calendar_state (key, value) VALUES ('expired','"t"'),('pull:primary','{"syncToken":"s","version":1}'),('tokens','{"email":"old@example.com"}')`, [], 'run');
  await db.exec(
    `INSERT OR REPLACE INTO google_links (id, google_email, client, refresh_token, created_at, updated_at, dirty) VALUES ('google','me@example.com','desktop','r','2025-01-01T00:00:00.000Z','2025-01-01T00:00:00.000Z',0)`,
    [],
    'run',
  );
};
// What sign-out leaves of it: the legacy entry and the account's link row.
const calendarLeft = async () => ({
  state: (await db.rows('SELECT key FROM google_calendar_state ORDER BY key')).map((r) => r.key),
  links: (await db.rows('SELECT id FROM google_links')).map((r) => r.id),
});
const until = async (test: () => boolean) => {
  for (let i = 0; i < 100 && !test(); i++) await new Promise((r) => setTimeout(r, 20));
};

describe.skipIf(!fs.existsSync(bin))('account flows against the backend stand-in', () => {
  beforeAll(async () => {
    (globalThis as Record<string, unknown>).WebSocket ??= class {
      constructor() {
        throw new Error('no realtime');
      }
    };
    const { startBackend } = require(path.join(root, 'services/backend/tests/js/harness.js'));
    b = await startBackend();
    await b.admin('PATCH', 'settings', { email_send_interval_s: 0 });
    configureAuth({ backendUrl: b.cfg.url, publishableKey: b.cfg.anon_key });
    nextToken = () => b.captcha.token();
    provideCaptcha(async () => nextToken());
  }, 60_000);

  afterAll(async () => {
    await b?.stop();
    delete (globalThis as Record<string, unknown>).window;
  delete (globalThis as Record<string, unknown>).localStorage;
  });

  beforeEach(async () => {
    ({ db } = await desktopPage());
    resetClientsForTests();
    useAuthStore.setState({ user: null, status: 'unknown' });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  it('sign up without confirmation, the session lives in sync_state, sign out forgets it and the key', async () => {
    const email = `  ${addr('up')}  `;
    expect(await useAuthStore.getState().signUp(email, 'first-pass')).toEqual({ needsConfirmation: false });
    const s = useAuthStore.getState();
    expect(s.status).toBe('signed-in');
    expect(s.user!.email).toBe(email.trim().toLowerCase());
    expect((await keys()).some((k) => k.startsWith('auth:'))).toBe(true);

    await seedKeys();
    await seedCalendar();
    await useAuthStore.getState().signOut();
    expect(useAuthStore.getState().status).toBe('signed-out');
    expect(await keys()).toEqual(['cursor']);
    expect(await calendarLeft()).toEqual({ state: ['tokens'], links: ['google'] });

    await useAuthStore.getState().signIn(email, 'first-pass');
    expect(useAuthStore.getState().status).toBe('signed-in');
    // A fresh page restores the stored session.
    resetClientsForTests();
    useAuthStore.setState({ user: null, status: 'unknown' });
    await useAuthStore.getState().restore();
    expect(useAuthStore.getState().user!.email).toBe(email.trim().toLowerCase());
  });

  it('sign up with confirmation needs the mailed code first; a wrong password keeps the backend message', async () => {
    await b.admin('PATCH', 'settings', { confirm_email: true });
    try {
      const email = addr('confirm');
      expect(await useAuthStore.getState().signUp(email, 'secret1')).toEqual({ needsConfirmation: true });
      expect(useAuthStore.getState()).toMatchObject({ status: 'signed-out', user: null });
      await expect(useAuthStore.getState().signIn(email, 'secret1')).rejects.toMatchObject({ code: 'email_not_confirmed' });
    } finally {
      await b.admin('PATCH', 'settings', { confirm_email: false });
    }
    const email = addr('wrong');
    await useAuthStore.getState().signUp(email, 'secret1');
    const err = await useAuthStore.getState().signIn(email, 'secret2').catch((e) => e);
    expect(err).toBeInstanceOf(AuthActionError);
    expect(err.message).toBe('Invalid login credentials');
    expect(useAuthStore.getState().status).toBe('signed-out');
  });

  it('a captcha token is good once', async () => {
    const email = addr('captcha');
    await useAuthStore.getState().signUp(email, 'secret1');
    const token = b.captcha.token();
    nextToken = () => token;
    try {
      await useAuthStore.getState().signIn(email, 'secret1');
      await expect(useAuthStore.getState().signIn(email, 'secret1')).rejects.toMatchObject({ code: 'captcha_failed' });
    } finally {
      nextToken = () => b.captcha.token();
    }
  });

  it('password reset: wrong code, a refused password retried with the same code, then signed in', async () => {
    const email = addr('reset');
    await useAuthStore.getState().signUp(email, 'old-pass');
    await useAuthStore.getState().signOut();
    await useAuthStore.getState().requestPasswordReset(email);
    const code = await lastCode(email);
    expect(code).toMatch(/^\d{8}$/);

    const wrong = await useAuthStore.getState().resetPassword(email, code === '00000000' ? '11111111' : '00000000', 'new-pass').catch((e) => e);
    expect(wrong).toBeInstanceOf(PasswordResetError);
    expect(wrong.kind).toBe('invalid-code');

    const same = await useAuthStore.getState().resetPassword(email, code, 'old-pass').catch((e) => e);
    expect(same.kind).toBe('same-password');
    await useAuthStore.getState().resetPassword(email, code, 'new-pass');
    expect(useAuthStore.getState().status).toBe('signed-in');
  });

  it('a rate-limited resend shows the waiting seconds', async () => {
    await b.admin('PATCH', 'settings', { email_send_interval_s: 60 });
    try {
      const email = addr('rate');
      await useAuthStore.getState().signUp(email, 'secret1');
      await useAuthStore.getState().requestPasswordReset(email);
      const err = await useAuthStore.getState().requestPasswordReset(email).catch((e) => e);
      expect(err).toMatchObject({ kind: 'rate-limited' });
      expect(err.retryAfterSeconds).toBeGreaterThan(0);
    } finally {
      await b.admin('PATCH', 'settings', { email_send_interval_s: 0 });
      await b.admin('DELETE', 'rate-limits');
    }
  });

  it('a session the backend ended (password reset elsewhere) reaches the device as signed out', async () => {
    const email = addr('ended');
    await useAuthStore.getState().signUp(email, 'secret1');
    const un = subscribeAuth();
    try {
      await seedKeys();
      await seedCalendar();
      // Another device resets the password: every other session of the account ends.
      const other = b.client();
      await other.auth.resetPasswordForEmail(email.trim(), { captchaToken: b.captcha.token() });
      const { error } = await other.auth.verifyOtp({ email: email.trim(), token: await lastCode(email), type: 'recovery' });
      expect(error).toBeNull();
      await other.auth.updateUser({ password: 'changed-elsewhere' });
      await verifySession();
      await until(() => useAuthStore.getState().status === 'signed-out');
      expect(useAuthStore.getState().status).toBe('signed-out');
      await until(() => false);
      expect(await keys()).toEqual(['cursor']);
      expect(await calendarLeft()).toEqual({ state: ['tokens'], links: ['google'] });
    } finally {
      un();
    }
  });

  it('re-authentication by password and by code runs the action on the proving client only', async () => {
    const email = addr('reauth');
    await useAuthStore.getState().signUp(email, 'secret1');
    const user = useAuthStore.getState().user!;
    const sharedBefore = (await getSupabase().auth.getSession()).data.session!.access_token;

    const seen = await verifyIdentity(user, { password: 'secret1' }, async (c) => (await c.auth.getUser()).data.user!.id);
    expect(seen).toBe(user.id);
    await expect(verifyIdentity(user, { password: 'nope-nope' }, async () => 1)).rejects.toBeInstanceOf(WrongPasswordError);

    await sendReauthCode(user.email);
    const code = await lastCode(email);
    await expect(verifyIdentity(user, { code: '12345678' === code ? '87654321' : '12345678' }, async () => 1)).rejects.toBeInstanceOf(WrongCodeError);
    await sendReauthCode(user.email);
    const fresh = await lastCode(email);
    expect(await verifyIdentity(user, { code: `${fresh.slice(0, 4)} ${fresh.slice(4)}` }, async () => 'ran')).toBe('ran');

    // The shared session is the same one as before.
    expect((await getSupabase().auth.getSession()).data.session!.access_token).toBe(sharedBefore);
    const other = { ...user, id: '00000000-0000-0000-0000-000000000000' };
    await expect(verifyIdentity(other, { password: 'secret1' }, async () => 1)).rejects.toThrow('the password proved a different account');
  });

  it('account deletion: proof, procedure, signed out with the sync position gone and local rows kept', async () => {
    const email = addr('delete');
    await useAuthStore.getState().signUp(email, 'secret1');
    await seedKeys();
    await db.exec(`INSERT INTO sync_state (key, value) VALUES ('user_id', 'u')`, [], 'run');
    await expect(deleteAccount({ password: 'wrong-one' })).rejects.toBeInstanceOf(WrongPasswordError);
    expect(useAuthStore.getState().status).toBe('signed-in');
    await deleteAccount({ password: 'secret1' });
    expect(useAuthStore.getState().status).toBe('signed-out');
    expect(await keys()).toEqual(['user_id']);
    await expect(useAuthStore.getState().signIn(email, 'secret1')).rejects.toMatchObject({ code: 'invalid_credentials' });
  });

  it('the backend unreachable mid-flow: a network error the form can name', async () => {
    configureAuth({ backendUrl: 'http://127.0.0.1:9' });
    resetClientsForTests();
    try {
      const err = await useAuthStore.getState().signIn('a@example.com', 'secret1').catch((e) => e);
      expect(err).toBeInstanceOf(AuthActionError);
      expect(err.network).toBe(true);
      const reset = await useAuthStore.getState().requestPasswordReset('a@example.com').catch((e) => e);
      expect(reset).toMatchObject({ kind: 'network' });
    } finally {
      configureAuth({ backendUrl: b.cfg.url });
      resetClientsForTests();
    }
  });
});
