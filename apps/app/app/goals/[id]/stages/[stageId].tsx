import { ScreenPlaceholder } from '@/shell/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'stages', param: 'stageId', fallback: '/goals' }} />;
}
