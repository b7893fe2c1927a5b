// Deleting the account after a fresh proof of identity.
import { useRef, useState } from 'react';
import { Pressable, Text, View } from 'react-native';
import { Dialog } from '@/components';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import { useAuthStore } from '@/auth/store';
import { classifyDeleteError, deleteAccount, finishAccountDeletion, type DeleteErrorKind } from '@/auth/deletion';
import { DeleteRpcError } from '@/auth/errors';
import type { IdentityProof } from '@/auth/reauth';
import { Functional, TextColor } from '@/theme';
import { ReauthField } from './ReauthField';
import { ACCOUNT_TEXT } from './texts';
import { MainButton, authFormStyles } from './ui';

export interface DeleteAccountDialogProps {
  visible: boolean;
  onClose(): void;
  onDeleted(): void;
}

export function DeleteAccountDialog({ visible, onClose, onDeleted }: DeleteAccountDialogProps) {
  const running = useRef(false);
  return (
    <Dialog visible={visible} onDismiss={() => !running.current && onClose()} maxWidth={440} label="Delete your account?">
      {visible ? <DeleteContent running={running} onClose={onClose} onDeleted={onDeleted} /> : null}
    </Dialog>
  );
}

function DeleteContent({ running, onClose, onDeleted }: { running: { current: boolean }; onClose(): void; onDeleted(): void }) {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ACCOUNT_TEXT, locale);
  const user = useAuthStore((s) => s.user);
  const [proof, setProof] = useState<IdentityProof | null>(null);
  const [busy, setBusy] = useState(false);
  const [kind, setKind] = useState<DeleteErrorKind | null>(null);
  const [rpcFailedBefore, setRpcFailedBefore] = useState(false);
  const errorText: Record<DeleteErrorKind, string> = { wrong: tx.wrong, 'wrong-code': tx.wrongCode, gone: tx.gone, failed: tx.failed };

  const remove = async () => {
    if (!proof || busy || running.current) return;
    running.current = true;
    setBusy(true);
    setKind(null);
    try {
      await deleteAccount(proof);
      running.current = false;
      onClose();
      onDeleted();
    } catch (err) {
      setKind(classifyDeleteError(err, rpcFailedBefore));
      if (err instanceof DeleteRpcError) setRpcFailedBefore(true);
      setBusy(false);
      running.current = false;
    }
  };

  const finish = async () => {
    running.current = true;
    setBusy(true);
    await finishAccountDeletion();
    running.current = false;
    onClose();
    onDeleted();
  };

  return (
    <View style={{ gap: 12, padding: 20 }} testID="delete-dialog">
      <Text style={authFormStyles.title}>{tx.deleteTitle}</Text>
      <Text style={authFormStyles.body}>{tx.deleteBody1}</Text>
      <Text style={authFormStyles.body}>{tx.deleteBody2}</Text>
      <ReauthField
        email={user?.email ?? ''}
        passwordless={!!user?.passwordless}
        disabled={busy}
        locale={locale}
        onChange={(p) => {
          setProof(p);
          setKind(null);
        }}
        onSubmit={() => void remove()}
      />
      {kind ? (
        <Text role="alert" testID="delete-error" style={{ color: Functional.danger, fontSize: 14 }}>
          {errorText[kind]}
        </Text>
      ) : null}
      <View style={{ flexDirection: 'row', justifyContent: 'space-between', alignItems: 'center', gap: 12 }}>
        <Pressable role="button" disabled={busy} onPress={onClose} style={{ padding: 10, opacity: busy ? 0.5 : 1 }}>
          <Text style={{ color: TextColor.primary }}>{tx.cancel}</Text>
        </Pressable>
        <View style={{ minWidth: 160 }}>
          {kind === 'gone' ? (
            <MainButton testID="delete-finish" label={tx.signOut} danger busy={busy} onPress={() => void finish()} />
          ) : (
            <MainButton testID="delete-confirm" label={busy ? tx.deleting : tx.deleteAccount} danger busy={busy} disabled={!proof} onPress={() => void remove()} />
          )}
        </View>
      </View>
    </View>
  );
}
