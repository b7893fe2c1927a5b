import { NotFoundScreen } from '@/chrome/NotFoundScreen';

export default NotFoundScreen;
