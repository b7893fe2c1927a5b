import { TaskListScreen } from '@/screens/tasks/TaskListScreen';

export default TaskListScreen;
