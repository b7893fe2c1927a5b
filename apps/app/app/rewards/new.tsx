import { NewRewardForm } from '@/screens/rewards/NewRewardForm';

export default NewRewardForm;
