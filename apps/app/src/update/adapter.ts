// The desktop adapter of the update store, over the shell's updater and process plug-ins.
import { isDesktopShell } from '@/platform/shell';
import { check as checkRelease, type Update } from '@/platform/desktop/updater';
import { relaunch } from '@/platform/desktop/process';
import type { UpdateAdapter } from './store';

export function desktopUpdateAdapter(): UpdateAdapter {
  let kept: Update | null = null;
  return {
    async check() {
      const found = await checkRelease();
      // The same version again keeps the record a download may already belong to.
      if (!found || !kept || found.version !== kept.version) kept = found;
      return kept ? { version: kept.version } : null;
    },
    async download(report) {
      const release = kept;
      if (!release) throw new Error('no update checked');
      let total: number | null = null;
      let sum = 0;
      await release.download((e) => {
        if (e.event === 'Started') {
          total = e.data.contentLength && e.data.contentLength > 0 ? e.data.contentLength : null;
          sum = 0;
          report(total === null ? null : 0, { received: 0, total });
        } else if (e.event === 'Progress') {
          sum += e.data.chunkLength;
          report(total === null ? null : Math.min(sum / total, 1), { received: sum, total });
        }
      });
    },
    async install() {
      if (!kept) throw new Error('no update checked');
      await kept.install();
      return 'needs-restart';
    },
    restart: () => relaunch(),
  };
}

export const createPlatformAdapter = (): UpdateAdapter | null => (isDesktopShell() ? desktopUpdateAdapter() : null);
export const updatesSupported = () => isDesktopShell();
