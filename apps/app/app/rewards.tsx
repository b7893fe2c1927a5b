import { RewardsScreen } from '@/screens/rewards/RewardsScreen';

export default RewardsScreen;
