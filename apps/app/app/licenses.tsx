import { LicensesScreen } from '@/screens/about/LicensesScreen';

export default LicensesScreen;
