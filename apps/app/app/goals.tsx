import { GoalListScreen } from '@/screens/goals/GoalListScreen';

export default GoalListScreen;
