// Collects a proof of identity: the account password, or a one-time code mailed to the address.
import { useState } from 'react';
import { Text, View } from 'react-native';
import { fill, t } from '@/i18n';
import { CaptchaError, PasswordResetError } from '@/auth/errors';
import { rateLimitMessage, type AuthMessage } from '@/auth/form-rules';
import { isPlausibleResetCode, normalizeResetCode } from '@/auth/password-rules';
import { sendReauthCode, type IdentityProof } from '@/auth/reauth';
import { Functional } from '@/theme';
import { Captcha } from './Captcha';
import { ACCOUNT_TEXT, authMessage } from './texts';
import { Field, FieldCard, LinkButton, MainButton, authFormStyles } from './ui';

export interface ReauthFieldProps {
  email: string;
  passwordless: boolean;
  disabled: boolean;
  locale: string;
  onChange(proof: IdentityProof | null): void;
  onSubmit(): void;
}

export function ReauthField({ email, passwordless, disabled, locale, onChange, onSubmit }: ReauthFieldProps) {
  const tx = t(ACCOUNT_TEXT, locale);
  const [mode, setMode] = useState<'password' | 'code'>(passwordless ? 'code' : 'password');
  const [value, setValue] = useState('');
  const [sent, setSent] = useState(false);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<AuthMessage | null>(null);

  const change = (v: string, m = mode) => {
    setValue(v);
    if (m === 'password') onChange(v ? { password: v } : null);
    else onChange(isPlausibleResetCode(normalizeResetCode(v)) ? { code: v } : null);
  };

  const send = async () => {
    setSending(true);
    setError(null);
    try {
      await sendReauthCode(email);
      setSent(true);
    } catch (err) {
      if (err instanceof CaptchaError) setError(null);
      else if (err instanceof PasswordResetError && err.kind === 'rate-limited') setError(rateLimitMessage(err.retryAfterSeconds));
      else if (err instanceof PasswordResetError && err.kind === 'network') setError({ key: 'network' });
      else setError({ text: tx.sendFailed });
    } finally {
      setSending(false);
    }
  };

  const switchMode = () => {
    const m = mode === 'password' ? 'code' : 'password';
    setMode(m);
    setError(null);
    change('', m);
  };

  return (
    <View style={{ gap: 10 }}>
      {mode === 'password' ? (
        <FieldCard>
          <Field label={tx.accountPassword} testID="reauth-password" placeholder={tx.accountPassword} value={value} onChangeText={(v) => change(v)} secureTextEntry autoComplete="current-password" editable={!disabled} onSubmitEditing={onSubmit} />
        </FieldCard>
      ) : (
        <>
          <Text style={authFormStyles.body}>{fill(sent ? tx.reauthSent : tx.reauthHint, { email })}</Text>
          {sent ? (
            <FieldCard>
              <Field label={tx.codeLabel} testID="reauth-code" placeholder={tx.codePlaceholder} value={value} onChangeText={(v) => change(v)} inputMode="numeric" autoComplete="one-time-code" editable={!disabled} onSubmitEditing={onSubmit} />
            </FieldCard>
          ) : null}
          {error ? <Text style={{ color: Functional.danger, fontSize: 13 }}>{authMessage(locale, error)}</Text> : null}
        </>
      )}
      <Captcha />
      {mode === 'code' ? <MainButton testID="reauth-send" label={sent ? tx.resend : tx.emailMeCode} busy={sending} disabled={disabled} onPress={() => void send()} /> : null}
      {!passwordless ? <LinkButton testID="reauth-switch" label={mode === 'password' ? tx.codeInstead : tx.passwordInstead} disabled={disabled} onPress={switchMode} /> : null}
    </View>
  );
}
