// The calendar link: consent with PKCE through the shell's loopback listener, the code exchange and
// refreshes through the backend's "google-calendar" function (the client secret stays there), the
// short-lived access token, the link status, unlinking and the clean-ups.
import { sha256 } from '@noble/hashes/sha2.js';
import { authSettings } from '@/auth/config';
import { runLoopbackAuth, type LoopbackShell } from '@/auth/loopback';
import { readFlag, SYNC_KEYS } from '@/db/sync-state';
import { signedInUser, supabase } from '@/sync/session';
import { AUTH_PATH, calendarSettings, googleClientId, isCalendarHost, OAUTH_SCOPES, REVOKE_PATH } from './config';
import { GoogleAuthCancelledError, GoogleAuthExpiredError } from './errors';
import * as St from './storage';

export type GoogleCalendarStatus =
  | { kind: 'signedOut'; hadConnection: boolean }
  | { kind: 'connected'; email: string; expired: boolean }
  | { kind: 'reconnectAfterUpdate'; email: string }
  | { kind: 'notConnected' };

interface CachedToken {
  refreshToken: string;
  accessToken: string;
  expiresAt: number;
}

let cached: CachedToken | null = null;
let refreshing: Promise<string | null> | null = null;
let shellForTests: LoopbackShell | undefined;
// The account sync that carries a link change to the other devices; the app's screens install it
// (the sync engine itself reaches this module through the store, so it is not imported here).
let afterLinkChange: () => Promise<void> = async () => {};

/** Installs what runs after a link change (the account sync). */
export function provideLinkChangeSync(fn: () => Promise<void>): void {
  afterLinkChange = fn;
}

/** Tests: the loopback shell to use and what runs after a link change (null restores both). */
export function provideCalendarAuthHooks(h: { shell?: LoopbackShell } | null): void {
  shellForTests = h?.shell;
}

export function isAccessTokenExpired(token: { expiresAt: number }, now: number): boolean {
  return token.expiresAt - 60000 <= now;
}

function startSyncInBackground() {
  afterLinkChange().catch((e) => console.warn('[google-calendar] sync after link change failed', e));
}

/** The signed-in account's access token at the backend, or null. */
async function accountToken(): Promise<string | null> {
  if (!signedInUser()) return null;
  try {
    const { data } = await supabase().auth.getSession();
    return data.session?.access_token ?? null;
  } catch {
    return null;
  }
}

interface FunctionAnswer {
  status: number;
  body: { refreshToken?: string; accessToken?: string; expiresAt?: number; email?: string; error?: string };
}

async function callFunction(accessToken: string, body: Record<string, unknown>): Promise<FunctionAnswer> {
  const s = authSettings();
  const res = await fetch(`${s.backendUrl}/functions/v1/google-calendar`, {
    method: 'POST',
    headers: { apikey: s.publishableKey, Authorization: `Bearer ${accessToken}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  let parsed: FunctionAnswer['body'] = {};
  try {
    const j = await res.json();
    if (j && typeof j === 'object') parsed = j;
  } catch {
    // an unreadable body counts as empty
  }
  return { status: res.status, body: parsed };
}

function functionError(action: string, a: FunctionAnswer): Error {
  return new Error(`google-calendar ${action} answered ${a.status} ${a.body.error ?? ''}`.trim());
}

const b64url = (bytes: Uint8Array) => {
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};

function randomText(bytes: number): string {
  const b = new Uint8Array(bytes);
  crypto.getRandomValues(b);
  return b64url(b);
}

export function pkcePair(): { verifier: string; challenge: string } {
  const verifier = randomText(48);
  return { verifier, challenge: b64url(sha256(new TextEncoder().encode(verifier))) };
}

async function migrateLegacy(): Promise<void> {
  const legacy = await St.getLegacyTokens();
  if (!legacy || !(await readFlag(SYNC_KEYS.reconciledOnce))) return;
  if (await St.getGoogleLink()) {
    await St.clearLegacyTokens();
    return;
  }
  if (isCalendarHost() && !legacy.native && legacy.refreshToken && !legacy.grantExpired) {
    await St.writeGoogleLink({ email: legacy.email ?? '', client: 'desktop', refreshToken: legacy.refreshToken });
    await St.clearLegacyTokens();
    startSyncInBackground();
  }
}

export async function connectGoogleCalendar(): Promise<string> {
  const clientId = googleClientId();
  if (!clientId) throw new Error('Google Calendar is not configured on this build');
  const account = await accountToken();
  if (!account) throw new Error('Sign in to connect Google Calendar');
  let verifier: string | null = null;
  let result: { code: string; redirectUri: string };
  try {
    result = await runLoopbackAuth(async (redirectUri) => {
      const pair = pkcePair();
      verifier = pair.verifier;
      const state = randomText(16);
      const q = new URLSearchParams({
        client_id: clientId,
        redirect_uri: redirectUri,
        response_type: 'code',
        scope: OAUTH_SCOPES.join(' '),
        code_challenge: pair.challenge,
        code_challenge_method: 'S256',
        state,
        access_type: 'offline',
        prompt: 'consent',
      });
      return { url: `${calendarSettings().authHost}${AUTH_PATH}?${q}`, state };
    }, shellForTests);
  } catch (e) {
    // the user said no on the consent page: a cancel, not a failure
    if (e instanceof Error && e.message === 'access_denied') throw new GoogleAuthCancelledError();
    throw e;
  }
  if (!verifier) throw new Error('PKCE code verifier was not generated');
  const a = await callFunction(account, { action: 'exchange', client: 'desktop', code: result.code, redirectUri: result.redirectUri, codeVerifier: verifier });
  const { refreshToken, accessToken, expiresAt, email } = a.body;
  if (a.status !== 200 || !refreshToken || !accessToken || typeof expiresAt !== 'number' || !email) throw functionError('exchange', a);
  await St.writeGoogleLink({ email, client: 'desktop', refreshToken });
  await St.clearLegacyTokens();
  cached = { refreshToken, accessToken, expiresAt };
  startSyncInBackground();
  return email;
}

async function refreshToken(): Promise<string | null> {
  const account = await accountToken();
  if (!account) return null;
  await migrateLegacy();
  const link = await St.getGoogleLink();
  if (!link) return null;
  if (await St.isLinkExpired(link)) throw new GoogleAuthExpiredError();
  if (cached && cached.refreshToken === link.refreshToken && !isAccessTokenExpired(cached, Date.now())) return cached.accessToken;
  const a = await callFunction(account, { action: 'refresh', client: link.client, refreshToken: link.refreshToken });
  if (a.status === 410) {
    cached = null;
    await St.markLinkExpired(link);
    throw new GoogleAuthExpiredError();
  }
  const { accessToken, expiresAt } = a.body;
  if (a.status !== 200 || !accessToken || typeof expiresAt !== 'number') throw functionError('refresh', a);
  cached = { refreshToken: link.refreshToken, accessToken, expiresAt };
  return accessToken;
}

/** An access token, or null when linking is not possible, signed out or not linked. */
export function getValidGoogleAccessToken(): Promise<string | null> {
  if (!googleClientId()) return Promise.resolve(null);
  if (!refreshing) {
    refreshing = refreshToken().finally(() => {
      refreshing = null;
    });
  }
  return refreshing;
}

/** Forgets the cached access token (a 401 from the service means it is no longer good). */
export function dropCachedToken(): void {
  cached = null;
}

export async function getGoogleCalendarStatus(): Promise<GoogleCalendarStatus> {
  if (!(await accountToken())) {
    const had = (await St.getGoogleLink()) !== null || (await St.getLegacyTokens()) !== null;
    return { kind: 'signedOut', hadConnection: had };
  }
  await migrateLegacy();
  const link = await St.getGoogleLink();
  if (link) return { kind: 'connected', email: link.email, expired: await St.isLinkExpired(link) };
  const legacy = await St.getLegacyTokens();
  if (legacy) return { kind: 'reconnectAfterUpdate', email: legacy.email ?? '' };
  return { kind: 'notConnected' };
}

export async function getConnectedEmail(): Promise<string | null> {
  if (!(await accountToken())) return null;
  return (await St.getGoogleLink())?.email ?? null;
}

export async function isGoogleGrantExpired(): Promise<boolean> {
  const link = await St.getGoogleLink();
  return !!link && (await St.isLinkExpired(link));
}

export async function revokeToken(token: string): Promise<void> {
  const res = await fetch(`${calendarSettings().tokenHost}${REVOKE_PATH}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ token }).toString(),
  });
  if (!res.ok) throw new Error(`Google revoke endpoint returned ${res.status}`);
}

export function revokeNativeToken(): Promise<void> {
  return Promise.reject(new Error('native Google Calendar auth is Android only'));
}
export function connectNative(): Promise<string> {
  return Promise.reject(new Error('native Google Calendar auth is Android only'));
}

/** Revokes in parallel, waiting at most 3 s; failures only log. */
async function revokeAll(tokens: { token: string; native: boolean }[], logText: string): Promise<void> {
  if (!tokens.length) return;
  const all = Promise.all(
    tokens.map((t) => (t.native ? revokeNativeToken() : revokeToken(t.token)).catch((e) => console.warn(logText, e))),
  );
  await Promise.race([all, new Promise((r) => setTimeout(r, 3000))]);
}

export async function disconnectGoogleCalendar(): Promise<void> {
  const link = await St.getGoogleLink();
  const legacy = await St.getLegacyTokens();
  if (link) await St.tombstoneGoogleLink();
  cached = null;
  await St.clearAllGoogleState();
  if (link) startSyncInBackground();
  const tokens: { token: string; native: boolean }[] = [];
  if (link) tokens.push({ token: link.refreshToken, native: false });
  if (legacy?.refreshToken) tokens.push({ token: legacy.refreshToken, native: !!legacy.native });
  await revokeAll(tokens, '[google-calendar] revoke failed');
}

export async function wipeGoogleCalendarState(): Promise<void> {
  cached = null;
  const legacy = await St.getLegacyTokens();
  await St.clearAllGoogleState();
  await St.hardDeleteGoogleLinks();
  if (legacy?.refreshToken) await revokeAll([{ token: legacy.refreshToken, native: !!legacy.native }], '[google-calendar] revoke failed');
}

export async function forgetGoogleCalendarOnSignOut(): Promise<void> {
  cached = null;
  await St.clearGoogleStateKeepLegacy();
}

export async function forgetGoogleCalendarOnSwitch(): Promise<void> {
  cached = null;
  await St.clearAllGoogleState();
  await St.hardDeleteGoogleLinks();
}

export async function revokeGoogleOnAccountDeletion(): Promise<void> {
  try {
    const link = await St.getGoogleLink();
    const legacy = await St.getLegacyTokens();
    const tokens: { token: string; native: boolean }[] = [];
    if (link) tokens.push({ token: link.refreshToken, native: false });
    if (legacy?.refreshToken) tokens.push({ token: legacy.refreshToken, native: !!legacy.native });
    await revokeAll(tokens, '[google-calendar] revoke after deletion failed');
  } catch (e) {
    console.warn('[google-calendar] revoke after deletion failed', e);
  }
}
