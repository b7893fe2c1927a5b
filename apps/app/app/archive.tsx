import { ArchiveScreen } from '@/screens/goals/ArchiveScreen';
import { withLedger } from '@/screens/shared/LedgerGate';

// Its figures come from the ledger, which a start reads after the first screen.
export default withLedger(ArchiveScreen);
