import { AgentScreen } from '@/screens/agent/AgentScreen';

export default AgentScreen;
