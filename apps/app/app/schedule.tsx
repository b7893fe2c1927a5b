import { memo } from 'react';
import { ScheduleScreen } from '@/screens/schedule/ScheduleScreen';

// A kept tab screen gets new route props of the same content at each switch to it: drawn again whole,
// it took most of the switch.
export default memo(ScheduleScreen);
