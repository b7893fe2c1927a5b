import { ScreenPlaceholder } from '@/chrome/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'goals', param: 'id', fallback: '/goals' }} />;
}
