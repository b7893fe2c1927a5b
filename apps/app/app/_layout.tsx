import '@/platform/chunk-reload';
import '@/help/topics';
import { RootLayout } from '@/chrome/RootLayout';

export default RootLayout;
