import { StageDetailScreen } from '@/screens/goals/StageDetailScreen';

export default StageDetailScreen;
