import { NewHabitScreen } from '@/screens/habits/HabitForm';

export default NewHabitScreen;
