// Who is signed in and the backend client to use. The app wires the auth store in here
// (wire-auth.ts); tests provide plain clients signed in against the stand-in.
import type { SupabaseClient } from '@supabase/supabase-js';

export interface SyncSession {
  /** The signed-in user's id as the auth store knows it, or null. */
  userId(): string | null;
  /** The shared backend client, signed in as that user. */
  client(): SupabaseClient;
  /** Subscribe to changes of the signed-in user id; returns an unsubscribe function. */
  onUserChange?(listener: (userId: string | null) => void): () => void;
  /** Proves the signed-in user's identity and runs the action on the proven client. */
  prove?<T>(proof: unknown, action: (client: SupabaseClient) => Promise<T>): Promise<T>;
}

let session: SyncSession | null = null;

export function provideSyncSession(s: SyncSession | null): void {
  session = s;
}

function need(): SyncSession {
  if (!session) throw new Error('not signed in');
  return session;
}

export function signedInUser(): string | null {
  return session ? session.userId() : null;
}

export function supabase(): SupabaseClient {
  return need().client();
}

export function onUserChange(listener: (userId: string | null) => void): () => void {
  return session?.onUserChange ? session.onUserChange(listener) : () => {};
}

/** The user id of the client's current session. */
export async function currentUserId(): Promise<string> {
  const s = need();
  const { data } = await s.client().auth.getSession();
  const id = data.session?.user?.id;
  if (!id) throw new Error('not signed in');
  return id;
}

export async function proveIdentity<T>(proof: unknown, action: (client: SupabaseClient) => Promise<T>): Promise<T> {
  const s = need();
  if (!s.userId()) throw new Error('not signed in');
  if (!s.prove) throw new Error('identity proofs are not available');
  return s.prove(proof, action);
}
