// Open flags of the shell's own layers.
import { create } from 'zustand';

interface OpenFlag {
  open: boolean;
  setOpen(open: boolean): void;
}
const flag = () => create<OpenFlag>()((set) => ({ open: false, setOpen: (open) => set({ open }) }));

/** The command palette. */
export const useCommandPalette = flag();
/** The keyboard shortcut sheet. */
export const useShortcutsHelp = flag();

/** The phone's create sheet. */
export const useCreateMenu = create<{ open: boolean; show(): void; hide(): void }>()((set) => ({
  open: false,
  show: () => set({ open: true }),
  hide: () => set({ open: false }),
}));
