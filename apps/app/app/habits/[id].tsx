import { ScreenPlaceholder } from '@/shell/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'habits', param: 'id', fallback: '/habits' }} />;
}
