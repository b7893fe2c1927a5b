// Account deletion: a fresh proof, then the backend procedure on the proving client; afterwards
// the device signs out and forgets its sync position and key, keeping its local data.
import { DeleteRpcError, WrongCodeError, WrongPasswordError } from './errors';
import { accountHooks } from './hooks';
import { verifyIdentity, type IdentityProof } from './reauth';
import { useAuthStore } from './store';

export { DeleteRpcError, WrongPasswordError };

export async function deleteAccount(proof: IdentityProof): Promise<void> {
  const user = useAuthStore.getState().user;
  if (!user) throw new Error('not signed in');
  await verifyIdentity(user, proof, async (client) => {
    const { error } = await client.rpc('delete_my_account');
    if (error) throw new DeleteRpcError(error.message);
  });
  await finishAccountDeletion();
}

export async function finishAccountDeletion(): Promise<void> {
  try {
    await useAuthStore.getState().signOut();
  } catch {
    // the device is signed out regardless
  }
  try {
    await accountHooks().clearCursorAndDek();
  } catch {
    // ignored
  }
}

export type DeleteErrorKind = 'gone' | 'wrong' | 'wrong-code' | 'failed';

export function classifyDeleteError(error: unknown, rpcFailedBefore: boolean): DeleteErrorKind {
  if (error instanceof WrongPasswordError) return rpcFailedBefore ? 'gone' : 'wrong';
  if (error instanceof WrongCodeError) return 'wrong-code';
  return 'failed';
}
