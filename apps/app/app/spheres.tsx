import { SpheresScreen } from '@/screens/spheres/SpheresScreen';

export default SpheresScreen;
