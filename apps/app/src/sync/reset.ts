// Cloud reset: erase the account's cloud copy and let this device's rows refill it.
import type { IdentityProof } from '@/auth/reauth';
import { backendError } from './errors';
import { proveIdentity, signedInUser } from './session';
import * as S from './state';

export const markAllRowsDirty = S.markAllRowsDirty;

export async function resetCloud(proof: IdentityProof): Promise<void> {
  const userId = signedInUser();
  if (!userId) throw new Error('not signed in');
  await proveIdentity(proof, async (client) => {
    await S.setResetPending(true);
    const { error } = await client.rpc('reset_cloud_data');
    if (error) throw backendError(error);
  });
  await S.setPassphraseMode(userId, false);
  await finishLocalReset();
}

export async function finishLocalReset(): Promise<void> {
  await S.clearCursorAndDek();
  await S.markAllRowsDirty();
  await S.setResetPending(false);
}
