// Erasing all data: the store's reset to presets; in a browser the database file is then dropped
// and recreated, so nothing of the old data stays on disk.
import { useAppStore } from '@/store';
import { isDesktopShell } from '@/platform/shell';
import { resetLocalDatabase } from '@/db/client';

export async function eraseAllData(): Promise<boolean> {
  const ok = await useAppStore.getState().resetAll();
  if (!ok || isDesktopShell()) return ok;
  try {
    await resetLocalDatabase();
    // The fresh file holds only the migrated schema: write the preset state into it.
    await useAppStore.getState().resetAll();
    return true;
  } catch (e) {
    console.warn('[settings] recreating the browser database failed', e);
    return false;
  }
}
