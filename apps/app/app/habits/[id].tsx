import { HabitDetailScreen } from '@/screens/habits/HabitDetailScreen';

export default HabitDetailScreen;
