import '@/platform/chunk-reload';
import '@/help/topics';
import { RootLayout } from '@/chrome/RootLayout';
import { installAutomationHooks } from '@/platform/automation-hooks';
import { startCrashReports } from '@/platform/crash-reports';
import { hasDom } from '@/platform/env';

// As early as the page allows, so that errors of the start-up itself are reported too.
if (hasDom) startCrashReports();
installAutomationHooks();

export default RootLayout;
