import '@/platform/chunk-reload';
import { RootLayout } from '@/chrome/RootLayout';

export default RootLayout;
