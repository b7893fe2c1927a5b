// The account's authentication as the store uses it, installed by the auth module with `provideAuth`,
// so that the store does not load the auth client and its library. Before that nobody is signed in.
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
