import { ScreenPlaceholder } from '@/chrome/ScreenPlaceholder';

export default function Screen() {
  return <ScreenPlaceholder />;
}
