import { Redirect } from 'expo-router';
import { useIsMobileShell } from '@/chrome/breakpoint';
import { startPath } from '@/chrome/start-route';
import { useDevicePrefs } from '@/platform/prefs';

// Reached only by a move to "/" inside the app: a page opened there takes the start address before
// the router runs.
export default function Index() {
  const mobile = useIsMobileShell();
  const start = useDevicePrefs((s) => s.tabBar.start);
  return <Redirect href={startPath(mobile, start)} />;
}
