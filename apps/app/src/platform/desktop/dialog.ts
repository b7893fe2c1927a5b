// File and folder pickers of the desktop shell. A chosen path may then be read or written
// through fs for the rest of the run; a cancelled dialog gives null.
import { invoke } from '@/platform/shell';

export type DialogFilter = { name: string; extensions: string[] };

export type OpenOptions = {
  /** Pick a folder instead of a file. */
  directory?: boolean;
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
};

export type SaveOptions = {
  title?: string;
  /** A proposed file name, or a folder joined with one. */
  defaultPath?: string;
  filters?: DialogFilter[];
};

export function open(options: OpenOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|open', options);
}

export function save(options: SaveOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', options);
}
