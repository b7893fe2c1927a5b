import { NewRewardForm } from '@/screens/rewards/NewRewardForm';
import { withLedger } from '@/screens/shared/LedgerGate';

// It shows the coin balance, which comes from the ledger that a start reads after the first screen.
export default withLedger(NewRewardForm);
