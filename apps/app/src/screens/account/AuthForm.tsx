// One form for signing in and creating an account.
import { useState } from 'react';
import { Text, View } from 'react-native';
import { Duration } from '@/theme';
import { RevealView, Segmented, useThemeColors } from '@/components';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import { useAuthStore } from '@/auth/store';
import { isSyncConfigured } from '@/auth/config';
import { checkSignupEmail } from '@/auth/email-check';
import { authErrorMessage, signupCheckMessage, validateAuthForm, type AuthMessage, type AuthMode } from '@/auth/form-rules';
import { useBreakpoint } from '@/chrome/breakpoint';
import { openExternalUrl } from '@/chrome/screen';
import { TextColor } from '@/theme';
import { Captcha } from './Captcha';
import { PasswordResetForm } from './PasswordResetForm';
import { ACCOUNT_TEXT, authMessage, PRIVACY_URL, TERMS_URL } from './texts';
import { CredentialForm, ErrorBox, Field, FieldCard, Hairline, InfoBox, LinkButton, MainButton } from './ui';

export interface AuthFormProps {
  initialMode?: AuthMode;
  onSignedIn?(): void;
  onSignedUp?(result: { needsConfirmation: boolean }): void;
}

export function LegalAgreement() {
  const tx = t(ACCOUNT_TEXT, useAppStore((s) => s.locale));
  const { accent } = useThemeColors();
  const link = { color: accent.primary, textDecorationLine: 'underline' } as const;
  return (
    <Text style={{ fontSize: 13, color: TextColor.secondary }}>
      {tx.agreeStart}{' '}
      <Text role="link" style={link} onPress={() => void openExternalUrl(TERMS_URL)}>
        {tx.termsLink}
      </Text>{' '}
      {tx.agreeMid}{' '}
      <Text role="link" style={link} onPress={() => void openExternalUrl(PRIVACY_URL)}>
        {tx.privacyLink}
      </Text>
    </Text>
  );
}

export function AuthForm({ initialMode = 'signin', onSignedIn, onSignedUp }: AuthFormProps) {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ACCOUNT_TEXT, locale);
  const googleError = useAuthStore((s) => s.googleError);
  const [mode, setMode] = useState<AuthMode>(initialMode);
  const { isMobile } = useBreakpoint();
  const [resetShown, setResetShown] = useState(false);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [show, setShow] = useState(false);
  const [error, setError] = useState<AuthMessage | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const configured = isSyncConfigured();

  if (resetShown) {
    return (
      <PasswordResetForm
        initialEmail={email}
        onDone={onSignedIn}
        onBack={(address) => {
          setEmail(address);
          setResetShown(false);
        }}
      />
    );
  }

  const submit = async () => {
    if (busy || !configured) return;
    const invalid = validateAuthForm(mode, email, password, repeat);
    setError(invalid);
    setInfo(null);
    useAuthStore.setState({ googleError: null });
    if (invalid) return;
    setBusy(true);
    try {
      if (mode === 'signup') {
        const check = await checkSignupEmail(email);
        if (check) {
          setError(signupCheckMessage(check));
          return;
        }
        const result = await useAuthStore.getState().signUp(email, password);
        if (result.needsConfirmation) setInfo(tx.confirmInfo);
        onSignedUp?.(result);
      } else {
        await useAuthStore.getState().signIn(email, password);
        onSignedIn?.();
      }
    } catch (err) {
      setError(authErrorMessage(err));
    } finally {
      setBusy(false);
    }
  };

  const switchMode = (m: AuthMode) => {
    setMode(m);
    setError(null);
    setInfo(null);
    useAuthStore.setState({ googleError: null });
  };

  return (
    <CredentialForm onSubmit={() => void submit()} label={mode === 'signin' ? tx.signIn : tx.createAccount}>
      <Segmented
        items={[
          { id: 'signin', label: tx.signIn },
          { id: 'signup', label: tx.createAccount },
        ]}
        value={mode}
        onChange={switchMode}
        height={isMobile ? 40 : 28}
      />
      {/* The fields are made afresh for each mode, with a short reveal; the typed values stay. */}
      <RevealView key={mode} fromY={8} duration={Duration.fast}>
        <FieldCard>
          <Field label={tx.email} required testID="auth-email" value={email} onChangeText={setEmail} placeholder={tx.emailPlaceholder} inputMode="email" autoCapitalize="none" autoCorrect={false} autoComplete="username" />
          <Hairline />
          <Field
            label={tx.password}
            required
            testID="auth-password"
            value={password}
            onChangeText={setPassword}
            placeholder={tx.passwordPlaceholder}
            secureTextEntry={!show}
            autoComplete={mode === 'signin' ? 'current-password' : 'new-password'}
          />
          {mode === 'signup' ? (
            <>
              <Hairline />
              <Field label={tx.repeatPassword} required testID="auth-repeat" value={repeat} onChangeText={setRepeat} placeholder={tx.repeatPassword} secureTextEntry={!show} autoComplete="new-password" />
            </>
          ) : null}
        </FieldCard>
      </RevealView>
      <LinkButton label={show ? tx.hidePassword : tx.showPassword} onPress={() => setShow(!show)} />
      <Captcha />
      <MainButton testID="auth-submit" label={mode === 'signin' ? tx.signIn : tx.createAccount} busy={busy} disabled={!configured} onPress={() => void submit()} />
      {mode === 'signin' && configured ? <LinkButton testID="auth-forgot" label={tx.forgot} onPress={() => setResetShown(true)} /> : null}
      {mode === 'signup' ? (
        <View>
          <LegalAgreement />
        </View>
      ) : null}
      <ErrorBox text={error ? authMessage(locale, error) : googleError} />
      <InfoBox text={info} />
    </CredentialForm>
  );
}
