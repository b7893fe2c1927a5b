import { ScreenPlaceholder } from '@/shell/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder item={{ collection: 'tasks', param: 'id', fallback: '/tasks' }} />;
}
