import { ArchiveScreen } from '@/screens/goals/ArchiveScreen';

export default ArchiveScreen;
