// Call-through to the account's authentication store (a later issue). Until it exists nobody is
// signed in, and restoring or following the session does nothing.
export interface AuthServices {
  signedInUserId(): string | null;
  restoreIfConfigured(): Promise<void>;
  subscribeAuth(): void;
}
let services: AuthServices = {
  signedInUserId: () => null,
  restoreIfConfigured: () => Promise.resolve(),
  subscribeAuth: () => {},
};
export function provideAuth(impl: Partial<AuthServices>) {
  services = { ...services, ...impl };
}
export const signedInUserId = () => services.signedInUserId();
export const restoreIfConfigured = () => services.restoreIfConfigured();
export const subscribeAuth = () => services.subscribeAuth();
