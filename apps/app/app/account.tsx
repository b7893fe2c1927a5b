import { AccountScreen } from '@/screens/account/AccountScreen';

export default function Screen() {
  return <AccountScreen />;
}
