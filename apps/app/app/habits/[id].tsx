import { HabitDetailScreen } from '@/screens/habits/HabitDetailScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// Its heat map and streaks read every check-in, and a start reads the older ones after the first screen.
export default withLedger(HabitDetailScreen);
