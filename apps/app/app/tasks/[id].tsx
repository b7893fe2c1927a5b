import { TaskDetailScreen } from '@/screens/tasks/TaskDetailScreen';

export default TaskDetailScreen;
