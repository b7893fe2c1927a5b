import { GoalDetailScreen } from '@/screens/goals/GoalDetailScreen';

export default GoalDetailScreen;
