import { SettingsScreen } from '@/screens/settings/SettingsScreen';
import { LedgerGate } from '@/screens/shared/LedgerGate';

// The export and the escrow switch read the ledger, which a start reads after the first screen.
export default function Screen() {
  return (
    <LedgerGate>
      <SettingsScreen />
    </LedgerGate>
  );
}
