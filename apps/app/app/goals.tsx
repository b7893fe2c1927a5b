import { RoutePlaceholder } from '@/platform/RoutePlaceholder';

export default function Screen() {
  return <RoutePlaceholder name="goals" />;
}
