import { NewGoalForm } from '@/screens/goals/NewGoalForm';

export default NewGoalForm;
