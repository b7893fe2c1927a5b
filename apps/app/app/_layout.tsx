import { Slot } from 'expo-router';
import '@/platform/chunk-reload';
import { DbGate } from '@/platform/DbGate';

export default function RootLayout() {
  return (
    <DbGate>
      <Slot />
    </DbGate>
  );
}
