// Proof of identity before an action that cannot be undone. The proof runs on a throw-away
// client and the action is made on that client, so the shared session is never replaced.
import type { SupabaseClient } from '@supabase/supabase-js';
import { createRecoveryClient, releaseClient } from './client';
import { getCaptchaToken } from './captcha';
import { toResetError, WrongCodeError, WrongPasswordError, isWrongCredentials } from './errors';
import { normalizeResetCode } from './password-rules';
import type { AuthUser } from './user';

export { WrongCodeError, WrongPasswordError };

export type IdentityProof = { password: string } | { code: string };
export type ProvedAction<T> = (client: SupabaseClient) => Promise<T>;

async function inThrowAwayScope<T>(fn: (client: SupabaseClient) => Promise<T>): Promise<T> {
  const client = createRecoveryClient();
  try {
    return await fn(client);
  } finally {
    await releaseClient(client);
  }
}

export async function sendReauthCode(email: string): Promise<void> {
  const captchaToken = await getCaptchaToken();
  await inThrowAwayScope(async (client) => {
    const { error } = await client.auth.signInWithOtp({ email, options: { shouldCreateUser: false, captchaToken } });
    if (error) throw toResetError(error);
  });
}

export async function verifyPassword<T>(user: AuthUser, password: string, action?: ProvedAction<T>): Promise<T | undefined> {
  const captchaToken = await getCaptchaToken();
  return inThrowAwayScope(async (client) => {
    const { data, error } = await client.auth.signInWithPassword({ email: user.email, password, options: { captchaToken } });
    if (error) {
      if (isWrongCredentials(error)) throw new WrongPasswordError();
      throw new Error(error.message);
    }
    if (data.user?.id !== user.id) throw new Error('the password proved a different account');
    return action ? action(client) : undefined;
  });
}

async function verifyCode<T>(user: AuthUser, code: string, action: ProvedAction<T>): Promise<T> {
  return inThrowAwayScope(async (client) => {
    const { data, error } = await client.auth.verifyOtp({ email: user.email, token: normalizeResetCode(code), type: 'email' });
    if (error) {
      const classified = toResetError(error);
      if (classified.kind === 'invalid-code') throw new WrongCodeError();
      throw classified;
    }
    if (data.user?.id !== user.id) throw new Error('the code proved a different account');
    return action(client);
  });
}

export async function verifyIdentity<T>(user: AuthUser, proof: IdentityProof, action: ProvedAction<T>): Promise<T> {
  if ('password' in proof) return (await verifyPassword(user, proof.password, action)) as T;
  return verifyCode(user, proof.code, action);
}
