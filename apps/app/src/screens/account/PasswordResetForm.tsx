// The two-step password reset: send a code, then type it with the new password.
import { useEffect, useState } from 'react';
import { Text, View } from 'react-native';
import { RevealView } from '@/components';
import { Duration } from '@/theme';
import { fill, t } from '@/i18n';
import { useAppStore } from '@/store';
import { useAuthStore } from '@/auth/store';
import { CaptchaError, PasswordResetError } from '@/auth/errors';
import { resetErrorMessage, validateResetForm, type AuthMessage } from '@/auth/form-rules';
import { normalizeResetCode, RESEND_COOLDOWN_SECONDS } from '@/auth/password-rules';
import { Captcha } from './Captcha';
import { ACCOUNT_TEXT, authMessage } from './texts';
import { CredentialForm, ErrorBox, Field, FieldCard, Hairline, InfoBox, LinkButton, MainButton, authFormStyles } from './ui';

export interface PasswordResetFormProps {
  initialEmail: string;
  onDone?(): void;
  onBack(email: string): void;
}

export function PasswordResetForm({ initialEmail, onDone, onBack }: PasswordResetFormProps) {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ACCOUNT_TEXT, locale);
  const [step, setStep] = useState<'email' | 'code'>('email');
  const [email, setEmail] = useState(initialEmail);
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [show, setShow] = useState(false);
  const [error, setError] = useState<AuthMessage | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [cooldownEnd, setCooldownEnd] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const remaining = Math.max(0, Math.ceil((cooldownEnd - now) / 1000));

  useEffect(() => () => void useAuthStore.getState().cancelPasswordReset(), []);
  useEffect(() => {
    if (cooldownEnd <= now) return;
    const id = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(id);
  }, [cooldownEnd, now]);

  const cooldown = (s: number) => {
    const n = Date.now();
    setNow(n);
    setCooldownEnd(n + s * 1000);
  };

  const send = async (resend: boolean) => {
    if (busy) return;
    if (!email.trim()) return setError({ key: 'enterEmail' });
    setError(null);
    setInfo(null);
    setBusy(true);
    try {
      await useAuthStore.getState().requestPasswordReset(email);
      cooldown(RESEND_COOLDOWN_SECONDS);
      setStep('code');
      if (resend) setInfo(tx.resentInfo);
    } catch (err) {
      if (!(err instanceof CaptchaError)) setError(resetErrorMessage(err));
      if (err instanceof PasswordResetError && err.kind === 'rate-limited') cooldown(err.retryAfterSeconds ?? RESEND_COOLDOWN_SECONDS);
    } finally {
      setBusy(false);
    }
  };

  const reset = async () => {
    if (busy) return;
    const invalid = validateResetForm(code, password, repeat);
    setError(invalid);
    setInfo(null);
    if (invalid) return;
    setBusy(true);
    try {
      await useAuthStore.getState().resetPassword(email, normalizeResetCode(code), password);
      onDone?.();
    } catch (err) {
      setError(resetErrorMessage(err));
    } finally {
      setBusy(false);
    }
  };

  return (
    <CredentialForm onSubmit={() => (step === 'email' ? void send(false) : void reset())} label={tx.resetTitle}>
      <Text style={authFormStyles.title}>{tx.resetTitle}</Text>
      <Text style={authFormStyles.body}>{step === 'email' ? tx.resetBodyEmail : fill(tx.resetBodyCode, { email: email.trim() })}</Text>
      {/* Each step's fields arrive with a short reveal. */}
      <RevealView key={step} fromY={8} duration={Duration.fast} style={{ gap: 12 }}>
        {step === 'email' ? (
          <FieldCard>
            <Field label={tx.email} required testID="reset-email" value={email} onChangeText={setEmail} placeholder={tx.emailPlaceholder} inputMode="email" autoCapitalize="none" autoCorrect={false} autoComplete="username" />
          </FieldCard>
        ) : (
          <>
            <FieldCard>
              <Field label={tx.codeLabel} testID="reset-code" value={code} onChangeText={setCode} placeholder={tx.codePlaceholder} inputMode="numeric" autoComplete="one-time-code" />
              <Hairline />
              <Field label={tx.newPassword} testID="reset-password" value={password} onChangeText={setPassword} placeholder={tx.passwordPlaceholder} secureTextEntry={!show} autoComplete="new-password" />
              <Hairline />
              <Field label={tx.repeatNewPassword} testID="reset-repeat" value={repeat} onChangeText={setRepeat} placeholder={tx.repeatNewPassword} secureTextEntry={!show} autoComplete="new-password" />
            </FieldCard>
            <LinkButton label={show ? tx.hidePassword : tx.showPassword} onPress={() => setShow(!show)} />
            <View style={{ gap: 6 }}>
              <Text style={authFormStyles.body}>{tx.resetNote1}</Text>
              <Text style={authFormStyles.body}>{tx.resetNote2}</Text>
            </View>
          </>
        )}
      </RevealView>
      <Captcha />
      <MainButton testID="reset-submit" label={step === 'email' ? tx.sendCode : tx.resetPassword} busy={busy} onPress={() => (step === 'email' ? void send(false) : void reset())} />
      <ErrorBox text={authMessage(locale, error)} />
      <InfoBox text={info} />
      {step === 'email' ? (
        <LinkButton
          label={tx.haveCode}
          onPress={() => {
            if (!email.trim()) return setError({ key: 'enterEmail' });
            setError(null);
            setStep('code');
          }}
        />
      ) : (
        <LinkButton testID="reset-resend" label={remaining > 0 ? fill(tx.resendIn, { n: remaining }) : tx.resend} disabled={busy || remaining > 0} onPress={() => void send(true)} />
      )}
      <LinkButton label={tx.backToSignIn} disabled={busy} onPress={() => onBack(email)} />
    </CredentialForm>
  );
}
