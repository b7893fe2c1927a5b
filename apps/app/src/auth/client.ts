// The page's backend clients: one shared client for the signed-in session, and throw-away
// clients for proofs and code redemptions that must not touch that session.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { authSettings, isSyncConfigured } from './config';
import { sessionStorageAdapter } from './session-storage';

export { isSyncConfigured };

let shared: SupabaseClient | null = null;
let recoveryCount = 0;

export function getSupabase(): SupabaseClient {
  if (!shared) {
    const s = authSettings();
    shared = createClient(s.backendUrl, s.publishableKey, {
      auth: { storage: sessionStorageAdapter, autoRefreshToken: true, persistSession: true, detectSessionInUrl: false },
    });
  }
  return shared;
}

export function createRecoveryClient(): SupabaseClient {
  const s = authSettings();
  const storageKey = `tallowind-recovery-${recoveryCount++}`;
  return createClient(s.backendUrl, s.publishableKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false, storageKey },
  });
}

/** Signs a throw-away client out locally and releases it; failures of both are ignored. */
export async function releaseClient(client: SupabaseClient): Promise<void> {
  try {
    await client.auth.signOut({ scope: 'local' });
  } catch {
    // ignored
  }
  try {
    // Not in the client's types, and not in every version.
    const c: object = client;
    if ('dispose' in c && typeof c.dispose === 'function') c.dispose();
  } catch {
    // ignored
  }
}

/** Tests: forget the shared client (the next getSupabase makes a new one). */
export function resetClientsForTests(): void {
  shared = null;
}
