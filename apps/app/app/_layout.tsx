import '@/platform/chunk-reload';
import { RootLayout } from '@/shell/RootLayout';

export default RootLayout;
