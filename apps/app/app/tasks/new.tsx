import { NewTaskForm } from '@/screens/tasks/NewTaskForm';

export default NewTaskForm;
