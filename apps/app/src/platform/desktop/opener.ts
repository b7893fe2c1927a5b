// Opens an address with the system's default handler. The shell opens only the addresses on
// its allow-list and rejects every other one with its error text.
import { invoke } from '@/platform/shell';

export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}
