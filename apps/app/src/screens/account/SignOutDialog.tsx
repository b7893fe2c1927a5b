// Asked before signing out while changes made here have not reached the account: how many, and a
// sync first when the device is online.
import { useState } from 'react';
import { Pressable, Text, View } from 'react-native';
import { Dialog } from '@/components';
import { fill, t } from '@/i18n';
import { useAppStore } from '@/store';
import { unsentChangeCount } from '@/sync/adopt';
import { useSyncStore } from '@/sync/engine';
import { Functional, TextColor } from '@/theme';
import { countWith } from './adoptTexts';
import { ACCOUNT_TEXT } from './texts';
import { MainButton, authFormStyles } from './ui';

export interface SignOutDialogProps {
  /** The unsent changes when the dialog opened; null keeps it closed. */
  unsent: number | null;
  userId: string;
  email: string;
  onClose(): void;
  onSignOut(): void;
}

export function SignOutDialog({ unsent, userId, email, onClose, onSignOut }: SignOutDialogProps) {
  const tx = t(ACCOUNT_TEXT, useAppStore((s) => s.locale));
  return (
    <Dialog visible={unsent !== null} onDismiss={onClose} maxWidth={440} label={tx.signOutTitle}>
      {unsent !== null ? <SignOutContent initial={unsent} userId={userId} email={email} onClose={onClose} onSignOut={onSignOut} /> : null}
    </Dialog>
  );
}

const offline = () => typeof navigator !== 'undefined' && navigator.onLine === false;

function SignOutContent({ initial, userId, email, onClose, onSignOut }: { initial: number } & Omit<SignOutDialogProps, 'unsent'>) {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ACCOUNT_TEXT, locale);
  const [unsent, setUnsent] = useState(initial);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const isOffline = offline();

  const syncFirst = async () => {
    setBusy(true);
    setFailed(false);
    let left = unsent;
    try {
      // A cycle already running may have started before the last change: one more then.
      for (let k = 0; k < 2 && left > 0; k++) {
        await useSyncStore.getState().syncNow();
        left = await unsentChangeCount(userId);
        if (useSyncStore.getState().status !== 'idle') break;
      }
    } catch {
      // counted as not sent
    }
    setBusy(false);
    if (left === 0) onSignOut();
    else {
      setUnsent(left);
      setFailed(true);
    }
  };

  return (
    <View style={{ gap: 12, padding: 20 }} testID="signout-dialog">
      <Text style={authFormStyles.title}>{tx.signOutTitle}</Text>
      <Text style={authFormStyles.body} testID="signout-unsent">
        {fill(tx.signOutBody, { unsent: countWith(unsent, 'unsent', locale), email })}
      </Text>
      {isOffline ? <Text style={authFormStyles.body}>{tx.signOutOffline}</Text> : null}
      {failed ? (
        <Text role="alert" testID="signout-sync-failed" style={{ color: Functional.danger, fontSize: 14 }}>
          {tx.signOutSyncFailed}
        </Text>
      ) : null}
      <View style={{ flexDirection: 'row', flexWrap: 'wrap', justifyContent: 'flex-end', alignItems: 'center', gap: 12 }}>
        <Pressable role="button" testID="signout-cancel" disabled={busy} onPress={onClose} style={{ padding: 10, opacity: busy ? 0.5 : 1 }}>
          <Text style={{ color: TextColor.primary }}>{tx.cancel}</Text>
        </Pressable>
        <Pressable role="button" testID="signout-anyway" disabled={busy} onPress={onSignOut} style={{ padding: 10, opacity: busy ? 0.5 : 1 }}>
          <Text style={{ color: Functional.danger }}>{tx.signOutAnyway}</Text>
        </Pressable>
        {isOffline ? null : (
          <View style={{ minWidth: 160 }}>
            <MainButton testID="signout-sync" label={tx.signOutSync} busy={busy} onPress={() => void syncFirst()} />
          </View>
        )}
      </View>
    </View>
  );
}
