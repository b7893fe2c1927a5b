import { ScreenPlaceholder } from '@/shell/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'goals', param: 'id', fallback: '/goals' }} />;
}
