// Automatic update checks: at start and on every return to the foreground, when one is due.
import { useEffect } from 'react';
import { AppState } from 'react-native';
import { createPlatformAdapter } from './adapter';
import { setUpdateAdapter, useUpdateStore } from './store';

export function useUpdateChecks(): void {
  useEffect(() => {
    const adapter = createPlatformAdapter();
    if (!adapter) return;
    setUpdateAdapter(adapter);
    void useUpdateStore.getState().check();
    const sub = AppState.addEventListener('change', (state) => {
      if (state !== 'active') return;
      void useUpdateStore.getState().onForeground();
      void useUpdateStore.getState().check();
    });
    return () => {
      sub.remove();
      setUpdateAdapter(null);
    };
  }, []);
}
