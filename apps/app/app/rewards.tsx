import { memo } from 'react';
import { RewardsScreen } from '@/screens/rewards/RewardsScreen';

// A kept tab screen gets new route props of the same content at each switch to it: drawn again whole,
// it took most of the switch.
export default memo(RewardsScreen);
