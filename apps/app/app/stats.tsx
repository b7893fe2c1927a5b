import { memo } from 'react';
import { StatsScreen } from '@/screens/stats/StatsScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// Its figures come from the ledger, which a start reads after the first screen. Memoised: a kept tab
// screen gets new route props of the same content at each switch to it, and drawn again whole it took most of the
// switch.
export default memo(withLedger(StatsScreen));
