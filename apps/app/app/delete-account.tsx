import { DeleteAccountPage } from '@/screens/account/DeleteAccountPage';

export default function Screen() {
  return <DeleteAccountPage />;
}
