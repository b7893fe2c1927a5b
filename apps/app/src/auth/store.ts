// The page's view of the account: who is signed in and the actions that change it.
import type { SupabaseClient } from '@supabase/supabase-js';
import { create } from 'zustand';
import { createRecoveryClient, getSupabase, isSyncConfigured, releaseClient } from './client';
import { getCaptchaToken } from './captcha';
import { AuthActionError, PasswordResetError, toResetError } from './errors';
import { accountHooks } from './hooks';
import { warn } from './log';
import { toAuthUser, type AuthUser } from './user';

export type AuthStatus = 'unknown' | 'signed-in' | 'signed-out';

export interface AuthState {
  user: AuthUser | null;
  status: AuthStatus;
  googleError: string | null;
  signUp(email: string, password: string): Promise<{ needsConfirmation: boolean }>;
  signIn(email: string, password: string): Promise<void>;
  signInWithGoogle(): Promise<void>;
  signOut(): Promise<void>;
  restore(): Promise<void>;
  requestPasswordReset(email: string): Promise<void>;
  resetPassword(email: string, code: string, newPassword: string): Promise<void>;
  cancelPasswordReset(): Promise<void>;
}

const userState = (user: AuthUser | null) => ({ user, status: (user ? 'signed-in' : 'signed-out') as AuthStatus });

// One redeemed recovery code per page, so a refused new password can be retried with it.
let pending: { client: SupabaseClient; key: string } | null = null;
let cancelGeneration = 0;

async function dropPending(): Promise<void> {
  const p = pending;
  pending = null;
  if (p) await releaseClient(p.client);
}

/** Forgets the data key; the error passes to the caller. */
function forgetKey(): Promise<void> {
  const h = accountHooks();
  return h.withSyncPaused(() => h.forgetCachedKey());
}

/** Drops this device's calendar-service state; the synced link row stays with the account. */
async function forgetCalendar(): Promise<void> {
  try {
    const { forgetGoogleCalendarOnSignOut } = await import('@/calendar/auth');
    await forgetGoogleCalendarOnSignOut();
  } catch (err) {
    warn('[google-calendar] sign-out cleanup failed', undefined, err);
  }
}

export const useAuthStore = create<AuthState>()((set, get) => ({
  user: null,
  status: 'unknown',
  googleError: null,

  async signUp(email, password) {
    const captchaToken = await getCaptchaToken();
    const { data, error } = await getSupabase().auth.signUp({ email: email.trim(), password, options: { captchaToken } });
    if (error) {
      set(userState(null));
      throw new AuthActionError(error);
    }
    if (!data.session) {
      set(userState(null));
      return { needsConfirmation: true };
    }
    set(userState(toAuthUser(data.user)));
    return { needsConfirmation: false };
  },

  async signIn(email, password) {
    const captchaToken = await getCaptchaToken();
    const { data, error } = await getSupabase().auth.signInWithPassword({ email: email.trim(), password, options: { captchaToken } });
    if (error) {
      set(userState(null));
      throw new AuthActionError(error);
    }
    set(userState(toAuthUser(data.user)));
  },

  async signInWithGoogle() {
    throw new Error('Google sign-in is not configured on this build');
  },

  async signOut() {
    let failure: { message: string } | null;
    try {
      const { error } = await getSupabase().auth.signOut({ scope: 'local' });
      failure = error;
    } catch (err) {
      failure = { message: err instanceof Error ? err.message : String(err) };
    }
    set(userState(null));
    await forgetKey();
    await forgetCalendar();
    if (failure) throw new Error(failure.message);
  },

  async restore() {
    try {
      const { data } = await getSupabase().auth.getSession();
      set(userState(toAuthUser(data.session?.user)));
    } catch {
      set(userState(null));
    }
  },

  async requestPasswordReset(email) {
    const captchaToken = await getCaptchaToken();
    const { error } = await getSupabase().auth.resetPasswordForEmail(email.trim(), { captchaToken });
    if (error) throw toResetError(error);
  },

  async resetPassword(email, code, newPassword) {
    const e = email.trim();
    const key = `${e}\n${code}`;
    if (!pending || pending.key !== key) {
      await dropPending();
      const generation = cancelGeneration;
      const client = createRecoveryClient();
      let failure: unknown;
      try {
        const { error } = await client.auth.verifyOtp({ email: e, token: code, type: 'recovery' });
        failure = error;
      } catch (err) {
        failure = err;
      }
      if (failure || generation !== cancelGeneration) {
        await releaseClient(client);
        if (failure) throw toResetError(failure);
        throw new Error('password reset cancelled');
      }
      pending = { client, key };
    }
    const { error } = await pending.client.auth.updateUser({ password: newPassword });
    if (error) throw toResetError(error);
    await dropPending();
    try {
      await get().signIn(e, newPassword);
    } catch (err) {
      throw new PasswordResetError('signin-failed', err instanceof Error ? err.message : String(err));
    }
  },

  async cancelPasswordReset() {
    cancelGeneration++;
    await dropPending();
  },
}));

export function completeGoogleRedirect(): string | null {
  return null;
}

export function isGoogleSignInEnabled(): boolean {
  return false;
}

export async function restoreIfConfigured(): Promise<void> {
  if (!isSyncConfigured()) return;
  const googleError = completeGoogleRedirect();
  if (googleError) useAuthStore.setState({ googleError });
  await useAuthStore.getState().restore();
}

/**
 * Asks the backend whether the stored session still lives. A session the backend ended (a
 * password reset or a deletion on another device) is removed by the library, whose sign-out event
 * then reaches the store; a network failure changes nothing.
 */
export async function verifySession(): Promise<void> {
  if (!isSyncConfigured() || !useAuthStore.getState().user) return;
  try {
    await getSupabase().auth.getUser();
  } catch {
    // offline: keep the session
  }
}

const VERIFY_INTERVAL_MS = 5 * 60 * 1000;

function watchSession(): () => void {
  if (typeof window === 'undefined' || typeof window.addEventListener !== 'function') return () => {};
  const check = () => {
    if (typeof document === 'undefined' || document.visibilityState !== 'hidden') void verifySession();
  };
  window.addEventListener('focus', check);
  document.addEventListener?.('visibilitychange', check);
  const timer = setInterval(check, VERIFY_INTERVAL_MS);
  return () => {
    window.removeEventListener('focus', check);
    document.removeEventListener?.('visibilitychange', check);
    clearInterval(timer);
  };
}

let unsubscribe: (() => void) | null = null;

export function subscribeAuth(): () => void {
  if (!isSyncConfigured()) return () => {};
  if (unsubscribe) return unsubscribe;
  const { data } = getSupabase().auth.onAuthStateChange((_event, session) => {
    const next = toAuthUser(session?.user);
    const lost = next === null && useAuthStore.getState().user !== null;
    useAuthStore.setState(userState(next));
    if (lost) {
      // A session ended without signOut here (a password reset on another device, a refresh
      // the backend refused): forget the key as an explicit sign-out would.
      void forgetKey().catch((err) => warn('[auth] could not forget the cached key', undefined, err));
      void forgetCalendar();
    }
  });
  const unwatch = watchSession();
  void verifySession();
  const un = () => {
    data.subscription.unsubscribe();
    unwatch();
    if (unsubscribe === un) unsubscribe = null;
  };
  unsubscribe = un;
  return un;
}

export function signedInUserId(): string | null {
  return useAuthStore.getState().user?.id ?? null;
}
