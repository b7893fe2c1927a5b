import { HabitListScreen } from '@/screens/habits/HabitListScreen';

export default HabitListScreen;
