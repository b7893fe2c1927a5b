import { ScreenPlaceholder } from '@/chrome/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'habits', param: 'id', fallback: '/habits' }} />;
}
