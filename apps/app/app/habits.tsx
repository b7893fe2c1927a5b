import { memo } from 'react';
import { HabitListScreen } from '@/screens/habits/HabitListScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// Its streaks count every check-in, and a start reads the older ones after the first screen. A kept tab
// screen gets new route props of the same content at each switch to it: drawn again whole, it took most
// of the switch.
export default memo(withLedger(HabitListScreen));
