// The dialog in which a passphrase is set (enable), entered (unlock) or confirmed (disable).
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Text, View } from 'react-native';
import { Checkbox, Dialog, useUi } from '@/components';
import { t } from '@/i18n';
import { canSubmit, classifyPassphraseError, MIN_PASSPHRASE_LEN, reduceDialogPhase, validatePassphraseFields, type DialogPhase, type PassphraseDialogMode, type ShownError } from './fieldRules';
import { SYNC_TEXT } from './syncTexts';
import { fill } from './texts';
import { DialogButtons, DialogTitle, SecretField, dialogStyles } from './ui';

export interface PassphraseDialogProps {
  visible: boolean;
  mode: PassphraseDialogMode;
  onClose(): void;
  onSubmit(passphrase: string): Promise<void>;
  unlockExtra?(busy: boolean): ReactNode;
}

export function PassphraseDialog({ visible, mode, onClose, onSubmit, unlockExtra }: PassphraseDialogProps) {
  const busy = useRef(false);
  const { locale } = useUi();
  const tx = t(SYNC_TEXT, locale);
  const title = mode === 'enable' ? tx.enableTitle : mode === 'unlock' ? tx.unlockTitle : tx.disableTitle;
  return (
    <Dialog visible={visible} onDismiss={() => !busy.current && onClose()} maxWidth={440} label={title}>
      {visible ? <PassphraseContent key={mode} mode={mode} busy={busy} onClose={onClose} onSubmit={onSubmit} unlockExtra={unlockExtra} /> : null}
    </Dialog>
  );
}

function PassphraseContent({ mode, busy, onClose, onSubmit, unlockExtra }: Omit<PassphraseDialogProps, 'visible'> & { busy: { current: boolean } }) {
  const { locale } = useUi();
  const tx = t(SYNC_TEXT, locale);
  const [passphrase, setPassphrase] = useState('');
  const [confirm, setConfirm] = useState('');
  const [ack, setAck] = useState(false);
  const [phase, setPhase] = useState<DialogPhase>('idle');
  const [error, setError] = useState<ShownError | null>(null);
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);
  const check = validatePassphraseFields(mode, passphrase, confirm, ack);
  const submitting = phase === 'submitting';
  const texts = {
    enable: [tx.enableTitle, tx.enableDesc, tx.turnOn, tx.turningOn],
    unlock: [tx.unlockTitle, tx.unlockDesc, tx.unlock, tx.unlocking],
    disable: [tx.disableTitle, tx.disableDesc, tx.turnOff, tx.turningOff],
  }[mode];

  const edit = (set: (v: string) => void) => (v: string) => {
    set(v);
    setError(null);
    setPhase((p) => reduceDialogPhase(p, 'edit'));
  };

  const submit = async () => {
    if (!canSubmit(phase) || !check.ok) return;
    busy.current = true;
    setPhase((p) => reduceDialogPhase(p, 'submit'));
    setError(null);
    try {
      await onSubmit(passphrase);
      if (mounted.current) setPhase((p) => reduceDialogPhase(p, 'success'));
      onClose();
    } catch (e) {
      if (mounted.current) {
        setPhase((p) => reduceDialogPhase(p, 'failure'));
        setError(classifyPassphraseError(mode, e));
      }
    } finally {
      busy.current = false;
    }
  };

  const errorText =
    error?.kind === 'already-on'
      ? tx.alreadyOn
      : error?.kind === 'wrong'
        ? tx.wrongPassphrase
        : error?.kind === 'enable-failed'
          ? tx.enableFailed
          : error?.kind === 'other'
            ? fill(tx.otherFailure, { reason: error.reason })
            : null;
  const hint = mode !== 'enable' || check.ok ? null : check.reason === 'too-short' ? fill(tx.tooShort, { n: MIN_PASSPHRASE_LEN }) : check.reason === 'mismatch' ? tx.mismatch : null;

  return (
    <View style={dialogStyles.body}>
      <DialogTitle title={texts[0]} text={texts[1]} />
      <SecretField label={tx.passphrase} value={passphrase} onChangeText={edit(setPassphrase)} autoFocus readOnly={submitting} onSubmitEditing={() => void submit()} testID="passphrase-field" />
      {mode === 'enable' ? (
        <SecretField label={tx.confirmPassphrase} value={confirm} onChangeText={edit(setConfirm)} readOnly={submitting} onSubmitEditing={() => void submit()} testID="passphrase-confirm" />
      ) : null}
      {hint ? <Text style={dialogStyles.hint}>{hint}</Text> : null}
      {mode === 'enable' ? (
        <View style={{ flexDirection: 'row', gap: 10, alignItems: 'flex-start' }}>
          <Checkbox checked={ack} label={tx.acknowledge} onPress={() => !submitting && setAck(!ack)} />
          <Text style={[dialogStyles.hint, { flex: 1 }]} onPress={() => !submitting && setAck(!ack)}>
            {tx.acknowledge}
          </Text>
        </View>
      ) : null}
      {errorText ? (
        <Text role="alert" style={dialogStyles.error} testID="passphrase-error">
          {errorText}
        </Text>
      ) : null}
      {mode === 'unlock' && unlockExtra ? unlockExtra(submitting) : null}
      <DialogButtons
        cancel={tx.cancel}
        onCancel={onClose}
        cancelDisabled={submitting}
        submit={texts[2]}
        busyLabel={texts[3]}
        busy={submitting}
        disabled={!check.ok}
        onSubmit={() => void submit()}
        testID="passphrase-submit"
      />
    </View>
  );
}
