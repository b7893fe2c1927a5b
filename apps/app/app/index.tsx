import { Redirect } from 'expo-router';
import { useIsMobileShell } from '@/chrome/breakpoint';
import { useDevicePrefs } from '@/platform/prefs';

export default function Index() {
  const mobile = useIsMobileShell();
  const start = useDevicePrefs((s) => s.tabBar.start);
  return <Redirect href={(mobile ? `/${start}` : '/today')} />;
}
