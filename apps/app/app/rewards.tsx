import { RewardsScreen } from '@/screens/rewards/RewardsScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// Its figures come from the ledger, which a start reads after the first screen.
export default withLedger(RewardsScreen);
