import { memo } from 'react';
import { HabitListScreen } from '@/screens/habits/HabitListScreen';

// A kept tab screen gets new route props of the same content at each switch to it: drawn again whole,
// it took most of the switch.
export default memo(HabitListScreen);
