// The "Sync" section: the signed-in account with its last sync, one row for each state that needs the
// user, the extra-privacy switch, the cloud reset behind a proof of identity and account deletion.
import { useEffect, useRef, useState } from 'react';
import { StyleSheet, Text, View } from 'react-native';
import { useRouter } from 'expo-router';
import { Icon, RowButton, RowDivider, SettingRow, SettingsGroup, SettingsSection, Toggle, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { useAuthStore } from '@/auth/store';
import { WrongCodeError, WrongPasswordError } from '@/auth/errors';
import type { IdentityProof } from '@/auth/reauth';
import {
  acceptPassphraseDowngrade, clearPushPause, disablePassphrase, enablePassphrase, ensureDek, finishLocalReset, getWrapMethod,
  PassphraseAlreadyOnError, resetCloud, useSyncNow, useSyncStore, withSyncPaused,
} from '@/sync';
import type { WrapMethod } from '@/sync/keys';
import { formatRelativeTime } from '@/rules/date-format';
import { Functional, TextColor, Typography } from '@/theme';
import { ReauthField } from '@/screens/account/ReauthField';
import { DeleteAccountDialog } from '@/screens/account/DeleteAccountDialog';
import type { PassphraseDialogMode } from './fieldRules';
import { PassphraseDialog } from './PassphraseDialog';
import { SYNC_TEXT, type SyncTexts } from './syncTexts';
import { fill } from './texts';
import { DialogButtons } from './ui';

type ResetError = 'wrong' | 'wrong-code' | 'failed' | null;

const warn = (msg: string, e: unknown) => console.warn(msg, e);

/** Reads the account's wrap method; an answer for a user who is no longer signed in, or a failure, is dropped. */
function readWrapMethod(forUser: string | null, set: (w: { userId: string; method: WrapMethod }) => void) {
  if (!forUser) return;
  getWrapMethod().then(
    (m) => {
      if (m && useAuthStore.getState().user?.id === forUser) set({ userId: forUser, method: m });
    },
    () => {},
  );
}

export function SyncSection({ onNotice }: { onNotice(text: string): void }) {
  const { locale } = useUi();
  const tx = t(SYNC_TEXT, locale);
  const router = useRouter();
  const user = useAuthStore((s) => s.user);
  const status = useSyncStore((s) => s.status);
  const lastSyncedAt = useSyncStore((s) => s.lastSyncedAt);
  const pendingRows = useSyncStore((s) => s.pendingRows);
  const syncNow = useSyncStore((s) => s.syncNow);
  const button = useSyncNow();

  const [wrap, setWrap] = useState<{ userId: string; method: WrapMethod } | null>(null);
  const [dialog, setDialog] = useState<{ userId: string; mode: PassphraseDialogMode } | null>(null);
  const [panelOpen, setPanelOpen] = useState(false);
  const [resetting, setResetting] = useState(false);
  const [proof, setProof] = useState<IdentityProof | null>(null);
  const [resetError, setResetError] = useState<ResetError>(null);
  const guard = useRef(false);
  const [finishing, setFinishing] = useState(false);
  const [finishFailed, setFinishFailed] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);

  const userId = user?.id ?? null;
  const method = wrap && wrap.userId === userId ? wrap.method : null;
  const mode = dialog && dialog.userId === userId ? dialog.mode : null;

  const readWrap = (forUser: string | null) => readWrapMethod(forUser, setWrap);
  useEffect(() => readWrapMethod(userId, setWrap), [userId]);
  // A new account has no data key until its first sync stores one: ask again after each sync until known.
  const known = method !== null;
  useEffect(() => {
    if (!known && lastSyncedAt) readWrapMethod(userId, setWrap);
  }, [lastSyncedAt, known, userId]);

  if (!user) {
    return (
      <SettingsSection title={tx.sync}>
        <SettingsGroup>
          <SettingRow title={tx.notSignedIn} desc={tx.notSignedInDesc} control={<RowButton label={tx.goToAccount} onPress={() => router.push('/account')} />} />
        </SettingsGroup>
      </SettingsSection>
    );
  }

  const blocking = status === 'needs-passphrase' || status === 'needs-downgrade-confirm' || status === 'reset-incomplete' || status === 'needs-adopt-choice';
  const desc =
    (lastSyncedAt ? fill(tx.lastSynced, { when: formatRelativeTime(lastSyncedAt, locale) }) : tx.notSyncedYet) +
    (status === 'error' ? ` \u00b7 ${tx.trouble}` : '') +
    (pendingRows > 0 ? `\n${fill(tx.pending, { n: pendingRows })}` : '');

  const closePanel = () => {
    setPanelOpen(false);
    setResetError(null);
  };

  const eraseAndReplace = async () => {
    const u = useAuthStore.getState().user;
    if (!u || !proof || guard.current) return;
    guard.current = true;
    setResetting(true);
    setResetError(null);
    try {
      // No cycle may run beside the erase (one begun before it would push under the old key, and a sync asked for
      // after it would join that cycle instead of storing the new key); the reset leaves the passphrase off.
      await withSyncPaused(() => resetCloud(proof));
      setWrap({ userId: u.id, method: 'server' });
      clearPushPause();
      setPanelOpen(false);
      setProof(null);
      setDialog(null);
      await syncNow();
    } catch (e) {
      setResetError(e instanceof WrongPasswordError ? 'wrong' : e instanceof WrongCodeError ? 'wrong-code' : 'failed');
      setResetting(false);
      guard.current = false;
      return;
    }
    guard.current = false;
    setResetting(false);
    readWrap(userId);
  };

  const finishReset = async () => {
    setFinishing(true);
    setFinishFailed(false);
    try {
      await finishLocalReset();
      void syncNow();
    } catch {
      setFinishFailed(true);
    } finally {
      setFinishing(false);
    }
  };

  const acceptDowngrade = async () => {
    try {
      await withSyncPaused(() => acceptPassphraseDowngrade());
    } catch (e) {
      warn('[sync] could not clear the passphrase marker', e);
      return;
    }
    await syncNow();
    readWrap(userId);
  };

  const submitPassphrase = async (passphrase: string) => {
    const u = useAuthStore.getState().user;
    if (!u) throw new Error('not signed in');
    if (mode === 'enable') {
      try {
        await withSyncPaused(() => enablePassphrase(passphrase));
      } catch (e) {
        if (e instanceof PassphraseAlreadyOnError) {
          setWrap({ userId: u.id, method: 'passphrase' });
          void syncNow();
        }
        throw e;
      }
      setWrap({ userId: u.id, method: 'passphrase' });
    } else if (mode === 'disable') {
      await disablePassphrase(passphrase);
      setWrap({ userId: u.id, method: 'server' });
    } else {
      await ensureDek(passphrase);
      await syncNow();
    }
  };

  const panel = (busy: boolean) => (
    <ResetPanel
      tx={tx}
      email={user.email ?? ''}
      passwordless={!!user.passwordless}
      locale={locale}
      disabled={resetting || busy}
      running={resetting}
      error={resetError}
      proof={proof}
      onProof={(p) => {
        setProof(p);
        setResetError(null);
      }}
      onCancel={closePanel}
      onSubmit={() => void eraseAndReplace()}
    />
  );

  return (
    <SettingsSection title={tx.sync}>
      <SettingsGroup>
        <SettingRow
          title={user.email ?? ''}
          desc={desc}
          control={blocking ? undefined : <RowButton label={button.done ? tx.synced : tx.syncNow} busy={button.busy} onPress={button.press} />}
        />
        {status === 'needs-adopt-choice' ? (
          <StatusRow icon="help" text={tx.adoptWaiting} action={<RowButton label={tx.goToAccount} onPress={() => router.push('/account')} />} />
        ) : null}
        {status === 'needs-passphrase' ? (
          <StatusRow icon="key" text={tx.needsPassphrase} action={<RowButton label={tx.enterPassphrase} onPress={() => setDialog({ userId: user.id, mode: 'unlock' })} />} />
        ) : null}
        {status === 'needs-downgrade-confirm' ? <StatusRow icon="warning" danger text={tx.downgrade} action={<RowButton label={tx.continue} onPress={() => void acceptDowngrade()} />} /> : null}
        {status === 'quota-exceeded' ? <StatusRow icon="warning" danger text={tx.quota} /> : null}
        {status === 'reset-incomplete' ? (
          <StatusRow icon="warning" danger text={tx.resetIncomplete} action={<RowButton label={tx.finishReset} busy={finishing} onPress={() => void finishReset()} />}>
            {finishFailed ? <Text style={styles.danger}>{tx.finishFailed}</Text> : null}
          </StatusRow>
        ) : null}
        {method && status !== 'needs-passphrase' && status !== 'needs-downgrade-confirm' && status !== 'needs-adopt-choice' ? (
          <>
            <RowDivider />
            <SettingRow
              title={tx.extraPrivacy}
              desc={method === 'passphrase' ? tx.privacyOn : tx.privacyOff}
              control={<Toggle label={tx.extraPrivacy} value={method === 'passphrase'} onValueChange={(on) => setDialog({ userId: user.id, mode: on ? 'enable' : 'disable' })} />}
            />
          </>
        ) : null}
        {status !== 'needs-adopt-choice' ? (
          <>
            <RowDivider />
            <SettingRow
              danger
              title={tx.resetCloud}
              desc={tx.resetCloudDesc}
              control={
                panelOpen ? undefined : (
                  <RowButton
                    tone="danger"
                    label={tx.reset}
                    onPress={() => {
                      setProof(null);
                      setResetError(null);
                      setPanelOpen(true);
                    }}
                  />
                )
              }
            />
            {panelOpen && !mode ? <View style={styles.panelWrap}>{panel(false)}</View> : null}
            <RowDivider />
            <SettingRow danger title={tx.deleteAccount} desc={tx.deleteAccountDesc} control={<RowButton tone="danger" label={tx.delete} onPress={() => setDeleteOpen(true)} />} />
          </>
        ) : null}
      </SettingsGroup>
      <PassphraseDialog
        visible={mode !== null}
        mode={mode ?? 'unlock'}
        onClose={() => {
          setDialog(null);
          closePanel();
        }}
        onSubmit={submitPassphrase}
        unlockExtra={(busy) =>
          panelOpen ? (
            panel(busy)
          ) : (
            <Text role="link" aria-disabled={busy} style={styles.link} onPress={busy ? undefined : () => setPanelOpen(true)}>
              {tx.forgotten}
            </Text>
          )
        }
      />
      <DeleteAccountDialog visible={deleteOpen} onClose={() => setDeleteOpen(false)} onDeleted={() => onNotice(tx.accountDeleted)} />
    </SettingsSection>
  );
}

function StatusRow({ icon, text, danger, action, children }: { icon: 'help' | 'key' | 'warning'; text: string; danger?: boolean; action?: React.ReactNode; children?: React.ReactNode }) {
  const { accent } = useThemeColors();
  return (
    <>
      <RowDivider />
      <View style={styles.status}>
        <View style={styles.statusLine}>
          <Icon name={icon} size={20} color={danger ? Functional.danger : icon === 'warning' ? TextColor.secondary : accent.primary} />
          <Text style={[styles.statusText, danger && styles.danger]}>{text}</Text>
          {action ?? null}
        </View>
        {children}
      </View>
    </>
  );
}

function ResetPanel(p: {
  tx: SyncTexts;
  email: string;
  passwordless: boolean;
  locale: string;
  disabled: boolean;
  running: boolean;
  error: ResetError;
  proof: IdentityProof | null;
  onProof(p: IdentityProof | null): void;
  onCancel(): void;
  onSubmit(): void;
}) {
  const { tx } = p;
  const errorText = p.error === 'wrong' ? tx.resetWrong : p.error === 'wrong-code' ? tx.resetWrongCode : p.error === 'failed' ? tx.resetFailed : null;
  return (
    <View style={{ gap: 10 }} testID="reset-panel">
      <Text style={styles.danger}>{tx.resetWarning}</Text>
      <ReauthField email={p.email} passwordless={p.passwordless} disabled={p.disabled} locale={p.locale} onChange={p.onProof} onSubmit={p.onSubmit} />
      {errorText ? (
        <Text role="alert" style={styles.danger}>
          {errorText}
        </Text>
      ) : null}
      <DialogButtons cancel={tx.cancel} onCancel={p.onCancel} cancelDisabled={p.running} submit={tx.eraseReplace} danger busy={p.running} disabled={!p.proof || p.disabled} onSubmit={p.onSubmit} />
    </View>
  );
}

const styles = StyleSheet.create({
  status: { paddingHorizontal: 16, paddingVertical: 10, gap: 6 },
  statusLine: { flexDirection: 'row', alignItems: 'center', gap: 10 },
  statusText: { ...Typography.small, color: TextColor.primary, flex: 1 },
  danger: { ...Typography.small, color: Functional.danger },
  link: { ...Typography.small, color: Functional.danger, textDecorationLine: 'underline' },
  panelWrap: { paddingHorizontal: 16, paddingBottom: 12 },
});

