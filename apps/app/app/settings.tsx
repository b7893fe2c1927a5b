import { SettingsScreen } from '@/screens/settings/SettingsScreen';

export default function Screen() {
  return <SettingsScreen />;
}
