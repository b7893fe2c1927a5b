// File access of the desktop shell: the program's data folder, and files picked in a dialog
// during this run. Bytes cross the bridge as base64 text.
import { invoke } from '@/platform/shell';

export async function readFile(path: string): Promise<Uint8Array> {
  return fromBase64(await invoke<string>('plugin:fs|read_file', { path }));
}

/** Creates or replaces the file with exactly these bytes. */
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await invoke('plugin:fs|write_file', { path, data: toBase64(bytes) });
}

export function toBase64(bytes: Uint8Array): string {
  let binary = '';
  // in slices: String.fromCharCode takes its characters as arguments
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

export function fromBase64(text: string): Uint8Array {
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}
