import { setAgentTools } from '@/agent/store';
import { ALL_TOOLS } from '@/agent/tools/index';
import { AgentScreen } from '@/screens/agent/AgentScreen';

// The chat is the only place a turn starts, so the loop gets the full tool list with its route.
setAgentTools(ALL_TOOLS);

export default AgentScreen;
