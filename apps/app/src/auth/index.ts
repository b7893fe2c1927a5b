// The account features. Loading this module hands the auth store to the app store's call-through.
import { provideAuth } from '@/store/auth';
import { isDesktopShell } from '@/platform/shell';
import { runLoopbackAuth } from './loopback';
import { restoreIfConfigured, signedInUserId, subscribeAuth } from './store';

provideAuth({ signedInUserId, restoreIfConfigured, subscribeAuth: () => void subscribeAuth() });

// The app store's start-up may have run before this module loaded (it arrives with the account
// routes); restoring and subscribing again is harmless, so a page starts both here as well.
let started = false;
export function startAuth(): void {
  if (started || typeof window === 'undefined' || typeof window.addEventListener !== 'function') return;
  started = true;
  void restoreIfConfigured()
    .catch(() => {})
    .then(() => subscribeAuth());
}
startAuth();

// No screen of this build starts a loopback sign-in; under a WebDriver session in the desktop shell
// (only the automation build allows one) the window test drives it through the host's listener.
if (isDesktopShell() && typeof navigator !== 'undefined' && navigator.webdriver) {
  (globalThis as { __tallowindLoopbackAuth?: typeof runLoopbackAuth }).__tallowindLoopbackAuth = runLoopbackAuth;
}

export { getSupabase, createRecoveryClient, isSyncConfigured } from './client';
export { sessionStorageAdapter } from './session-storage';
export { configureAuth, authSettings } from './config';
export {
  useAuthStore,
  restoreIfConfigured,
  subscribeAuth,
  signedInUserId,
  verifySession,
  completeGoogleRedirect,
  isGoogleSignInEnabled,
  type AuthState,
  type AuthStatus,
} from './store';
export { isPasswordless, toAuthUser, type AuthUser } from './user';
export * from './errors';
export * from './email-check';
export * from './password-rules';
export { sendReauthCode, verifyPassword, verifyIdentity, type IdentityProof, type ProvedAction } from './reauth';
export { deleteAccount, finishAccountDeletion, classifyDeleteError, type DeleteErrorKind } from './deletion';
export { runLoopbackAuth, parseLoopbackCallback } from './loopback';
export * from './form-rules';
