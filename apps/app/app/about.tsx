import { AboutScreen } from '@/screens/about/AboutScreen';

export default AboutScreen;
