// Connects the sync engine to the account's auth store and shared client.
import { getSupabase } from '@/auth/client';
import { useAuthStore } from '@/auth/store';
import { verifyIdentity, type IdentityProof } from '@/auth/reauth';
import { provideSyncSession } from './session';

export function wireSyncToAuth(): void {
  provideSyncSession({
    userId: () => useAuthStore.getState().user?.id ?? null,
    client: () => getSupabase(),
    prove(proof, action) {
      const user = useAuthStore.getState().user;
      if (!user) throw new Error('not signed in');
      return verifyIdentity(user, proof as IdentityProof, action);
    },
    onUserChange(listener) {
      let last = useAuthStore.getState().user?.id ?? null;
      return useAuthStore.subscribe((s) => {
        const id = s.user?.id ?? null;
        if (id !== last) {
          last = id;
          listener(id);
        }
      });
    },
  });
}
