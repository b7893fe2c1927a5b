// The signed-in user as the page sees it.
import type { User } from '@supabase/supabase-js';

export interface AuthUser {
  id: string;
  email: string;
  passwordless?: true;
}

type UserLike = Pick<User, 'id' | 'email' | 'app_metadata' | 'identities'>;

export function isPasswordless(user: Partial<UserLike>): boolean {
  const providers = (user.app_metadata as { providers?: unknown } | undefined)?.providers;
  if (Array.isArray(providers)) return !providers.includes('email');
  const ids = user.identities ?? [];
  return ids.length > 0 && !ids.some((i) => i.provider === 'email');
}

export function toAuthUser(user: Partial<UserLike> | null | undefined): AuthUser | null {
  if (!user || typeof user.email !== 'string' || !user.email || typeof user.id !== 'string') return null;
  return isPasswordless(user) ? { id: user.id, email: user.email, passwordless: true } : { id: user.id, email: user.email };
}
