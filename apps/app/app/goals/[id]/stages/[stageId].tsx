import { ScreenPlaceholder } from '@/chrome/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'stages', param: 'stageId', fallback: '/goals' }} />;
}
