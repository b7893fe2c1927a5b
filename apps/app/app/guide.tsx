import { GuideScreen } from '@/screens/help/GuideScreen';

export default function Screen() {
  return <GuideScreen />;
}
