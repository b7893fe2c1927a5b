// Restart of the desktop program (after an update has been installed).
import { invoke } from '@/platform/shell';

/** Starts the program again; on success the page goes away before this settles. */
export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}
