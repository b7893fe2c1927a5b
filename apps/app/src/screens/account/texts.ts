// Texts of the account screens. Only English is written so far; the other six locales show it.
import type { TextTable } from '@/i18n';

const en = {
  title: 'Account',
  subtitle: 'Encrypted in transit and at rest · a passphrase makes it end-to-end',
  notConfigured: 'Sync is not available in this version of the app.',
  signIn: 'Sign in',
  createAccount: 'Create account',
  email: 'Email',
  emailPlaceholder: 'you@example.com',
  password: 'Password',
  passwordPlaceholder: 'At least 6 characters',
  repeatPassword: 'Repeat password',
  showPassword: 'Show password',
  hidePassword: 'Hide password',
  forgot: 'Forgot password?',
  confirmInfo: 'Check your email to confirm the account before signing in',
  syncing: 'Syncing...',
  notSynced: 'Not synced yet',
  syncNow: 'Sync now',
  signOut: 'Sign out',
  footnote: 'One account for every device. With a passphrase, only your devices can unlock your data.',
  captchaFailed: 'The security check did not work.',
  tryAgain: 'Try again',
  resetTitle: 'Reset your password',
  resetBodyEmail: 'Enter the email of your account. We will send a code that lets you set a new password.',
  resetBodyCode: 'If an account exists for {email}, we sent it a code. It can take a minute, so check spam too.',
  codeLabel: 'Code from the email',
  codePlaceholder: '8 digits',
  newPassword: 'New password',
  repeatNewPassword: 'Repeat new password',
  resetNote1:
    'Your synced data does not depend on this password, so a reset does not touch it. With extra privacy on, it stays locked by your passphrase, which a password reset does not change: you will still need it on this device. Forgotten that too? You can reset the cloud copy later in Settings, under Sync, but that erases it.',
  resetNote2: 'Other devices signed in to this account will be signed out and need the new password.',
  sendCode: 'Send code',
  resetPassword: 'Reset password',
  haveCode: 'I already have a code',
  resendIn: 'Send a new code in {n} s',
  resend: 'Send a new code',
  resentInfo: 'A new code is on its way. Only the latest one works.',
  backToSignIn: 'Back to sign in',
  accountPassword: 'Account password',
  reauthHint: 'To confirm, we will email a one-time code to {email}.',
  reauthSent: 'We sent a code to {email}. It can take a minute, so check spam too.',
  emailMeCode: 'Email me a code',
  codeInstead: 'Email me a code instead',
  passwordInstead: 'Use my password instead',
  sendFailed: 'Could not send the code. Try again.',
  deleteTitle: 'Delete your account?',
  deleteBody1:
    "This permanently deletes your account and all the data synced to the server, for every device. It cannot be undone. If Google Calendar is connected, tallowind's access to it is revoked.",
  deleteBody2:
    'Data already on your devices stays there. You can keep using the app without an account, or erase it with Reset data in Settings. Reports you sent about agent answers stay with us, no longer linked to your account.',
  wrong: 'Wrong password',
  wrongCode: 'This code is wrong or has expired. Send a new one.',
  gone: 'The account may already be deleted. Sign out to finish.',
  failed: 'Could not delete the account. Check your connection and try again.',
  cancel: 'Cancel',
  deleteAccount: 'Delete account',
  deleting: 'Deleting...',
  pageTitle: 'Delete your account',
  pageIntro: 'tallowind is a life tracker. You can delete your tallowind account here, without installing the app.',
  whatHeading: 'What gets deleted',
  what1: 'Your account, including its sign-in email and password.',
  what2: 'All data synced to the cloud, for every device.',
  what3: 'Push notification tokens registered for your account.',
  what4: "Your Google Calendar connection, part of your synced data. The app also asks Google to end tallowind's access.",
  whatNote:
    'Data stored on your devices stays there until you delete the app or use Reset data in Settings. Reports you sent about agent answers stay with us, no longer linked to your account; email us and we will delete them.',
  howHeading: 'How to delete it',
  deletedNote: 'Your account is deleted.',
  signInToDelete: 'Sign in to delete',
  mailNote: 'Or email us from the address on your account:',
  mailSubject: 'Account deletion request',
  legalPrivacy: 'Privacy Policy',
  legalTerms: 'Terms of Service',
  agreeStart: 'By creating an account you agree to the',
  termsLink: 'Terms',
  agreeMid: 'and the',
  privacyLink: 'Privacy Policy',
};

export type AccountTexts = typeof en;

export const ACCOUNT_TEXT: TextTable<AccountTexts> = { en, ru: en, uk: en, ro: en, de: en, fr: en, es: en };

export const fillText = (s: string, values: Record<string, string | number>) => s.replace(/\{(\w+)\}/g, (_, k) => String(values[k] ?? ''));

export const PRIVACY_URL = 'https://tallowind.app/privacy';
export const TERMS_URL = 'https://tallowind.app/terms';
export const SUPPORT_EMAIL = 'support@tallowind.app';

export function resolveReturnTo(value: unknown): string | null {
  return value === '/delete-account' ? value : null;
}
