// A page driven by automation (WebDriver in the desktop window, the DevTools protocol in chromium)
// offers its test rounds the state they wait on, so that they never wait for a fixed time. A page a
// person uses has none of it.
import { flushDb, pendingWrites } from '@/db/write-queue';
import { crashReportState, type CrashReportState } from './crash-reports';
import { hasDom } from './env';

export interface AutomationHooks {
  /** Settles once no background write is queued or on its way, including writes started by others' completion. */
  writesSettled(): Promise<number>;
  pendingWrites(): number;
  crashReports(): CrashReportState;
}

declare global {
  interface Window {
    __tallowindAutomation?: AutomationHooks;
  }
}

async function writesSettled(): Promise<number> {
  let rounds = 0;
  // A landed write may start the next (a completion's ledger entry); a bounded number of passes.
  while (pendingWrites() > 0 && rounds < 100) {
    await flushDb();
    rounds += 1;
  }
  return pendingWrites();
}

export function installAutomationHooks(): void {
  if (!hasDom || typeof navigator === 'undefined' || navigator.webdriver !== true) return;
  window.__tallowindAutomation = { writesSettled, pendingWrites, crashReports: crashReportState };
}
