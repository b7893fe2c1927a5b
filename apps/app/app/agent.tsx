import { memo } from 'react';
import { setAgentTools } from '@/agent/store';
import { ALL_TOOLS } from '@/agent/tools/index';
import { AgentScreen } from '@/screens/agent/AgentScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// The chat is the only place a turn starts, so the loop gets the full tool list with its route.
setAgentTools(ALL_TOOLS);

// Its tools read the ledger, which a start reads after the first screen. Memoised: a kept tab
// screen gets new route props of the same content at each switch to it, and drawn again whole it took most of the
// switch.
export default memo(withLedger(AgentScreen));
