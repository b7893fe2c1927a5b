// The native application menu of the desktop shell. Only macOS has an application menu bar; on Linux
// and in browsers the hook does nothing and the shell's menu interface is never loaded.
import { useEffect, useRef } from 'react';
import { IS_MAC } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import type { AppHref } from '@/routes';
import type { CreateKind } from './nav';

export interface AppMenuHandlers {
  fire(id: string): void;
  push(route: AppHref): void;
  openCreate(kind: CreateKind): void;
}

export function useMacAppMenu(handlers: AppMenuHandlers): void {
  const ref = useRef<AppMenuHandlers | null>(handlers);
  ref.current = handlers;
  useEffect(() => () => void (ref.current = null), []);
  useEffect(() => {
    if (!IS_MAC || !isDesktopShell()) return;
    // This program ships for Linux only; a macOS build would install its menu here.
    console.warn('[app-menu] no application menu on this platform build');
  }, []);
}
