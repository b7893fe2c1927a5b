// Connects the sync engine to the account's auth store and shared client.
import { getSupabase } from '@/auth/client';
import { useAuthStore } from '@/auth/store';
import { provideSyncSession } from './session';

export function wireSyncToAuth(): void {
  provideSyncSession({
    userId: () => useAuthStore.getState().user?.id ?? null,
    client: () => getSupabase(),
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
