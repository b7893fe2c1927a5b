import { Redirect } from 'expo-router';
import { progressStartHref } from '@/components/pager';
import { useDevicePrefs } from '@/platform/prefs';

export default function Progress() {
  const tabs = useDevicePrefs((s) => s.tabBar.tabs);
  return <Redirect href={progressStartHref(tabs)} />;
}
