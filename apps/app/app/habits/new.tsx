import { ScreenPlaceholder } from '@/shell/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder />;
}
