// The account's data key: provisioning, unlocking, passphrase mode on and off, rotation recovery.
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { fromPgHex, randomBytes, reencryptRow, rowAad, canonicalTime, toHexDigits, toPgHex } from './envelope';
import {
  AdoptChoiceRequiredError,
  PassphraseAlreadyOnError,
  PassphraseDowngradeError,
  PassphraseRequiredError,
  WrongPassphraseError,
  backendError,
} from './errors';
import { ARGON2_PARAMS, DEFAULT_NORM, deriveKek, isSaneArgon2Params, isValidNorm, type Argon2Params } from './kdf';
import { currentUserId, supabase } from './session';
import { clearSyncMemory } from '@/db/sync-state';
import * as S from './state';
import { applyAdoptChoice, mustAskBeforeOwnerChange, restoreOutbox } from './adopt';
import { CLOUD_PAGE, readCloudPage } from './cloud-rows';

export { ARGON2_PARAMS, DEFAULT_NORM, deriveKek };

export type WrapMethod = 'server' | 'passphrase';

export interface DekWrap {
  user_id: string;
  method: WrapMethod;
  wrapped_dek: string | null;
  server_key: string | null;
  salt: string | null;
  argon2_params: Argon2Params | null;
  norm: string | null;
  kdf: string | null;
}

export const generateDek = () => randomBytes(32);

export function wrapDek(dek: Uint8Array, key: Uint8Array): Uint8Array {
  const nonce = randomBytes(24);
  const sealed = xchacha20poly1305(key, nonce).encrypt(dek);
  const out = new Uint8Array(72);
  out.set(nonce);
  out.set(sealed, 24);
  return out;
}

export function unwrapDek(wrap: Uint8Array, key: Uint8Array): Uint8Array {
  if (wrap.length !== 72) throw new Error('stored key wrap has the wrong length');
  return xchacha20poly1305(key, wrap.subarray(0, 24)).decrypt(wrap.subarray(24));
}

const usable = (w: DekWrap) =>
  w.method === 'server' ? !!w.server_key : w.method === 'passphrase' && !!w.salt && !!w.argon2_params && !!w.norm && !!w.kdf;

async function readWraps(userId: string): Promise<DekWrap[]> {
  const { data, error } = await supabase().from('dek_wraps').select('*').eq('user_id', userId);
  if (error) throw backendError(error);
  return (data ?? []) as DekWrap[];
}

async function preferredWrap(userId: string): Promise<DekWrap | null> {
  const rows = (await readWraps(userId)).filter(usable);
  return rows.find((w) => w.method === 'passphrase') ?? rows[0] ?? null;
}

export async function getWrapMethod(): Promise<WrapMethod | null> {
  return (await preferredWrap(await currentUserId()))?.method ?? null;
}

async function backendGeneration(userId: string): Promise<number> {
  const { data, error } = await supabase().from('dek_generation').select('generation,user_id').eq('user_id', userId);
  if (error) throw backendError(error);
  const g = (data ?? [])[0]?.generation;
  return typeof g === 'number' ? g : g != null ? Number(g) : 1;
}

async function takeServerKey(): Promise<{ key: Uint8Array; keyId: string }> {
  const { data, error } = await supabase().rpc('random_server_key').single();
  if (error) throw backendError(error, 'failed to obtain a server key');
  const row = data as { server_key?: unknown; key_id?: unknown } | null;
  if (!row || typeof row.server_key !== 'string' || typeof row.key_id !== 'string') throw new Error('failed to obtain a server key');
  return { key: fromPgHex(row.server_key), keyId: row.key_id };
}

async function commitKey(userId: string, dek: Uint8Array, generationAtStart: number): Promise<void> {
  const now = await backendGeneration(userId);
  if (now !== generationAtStart) throw new Error('the account was reset while this device was unlocking its key - retrying');
  await S.setCachedDek(dek);
  await S.setCachedGeneration(now);
  await S.setSyncUserId(userId);
}

async function unwrapPassphrase(w: DekWrap, passphrase: string): Promise<Uint8Array> {
  if (w.kdf !== 'argon2id') throw new Error(`unsupported key derivation function: ${w.kdf}`);
  if (!isSaneArgon2Params(w.argon2_params)) throw new Error('stored key wrap has invalid or missing argon2 parameters');
  if (!isValidNorm(w.norm)) throw new Error('stored key wrap has an invalid or missing normalization form');
  const kek = await deriveKek(passphrase, fromPgHex(w.salt!), w.argon2_params, w.norm);
  const wrap = fromPgHex(w.wrapped_dek ?? '');
  try {
    return unwrapDek(wrap, kek);
  } catch {
    throw new WrongPassphraseError();
  }
}

export async function ensureDek(passphrase?: string): Promise<Uint8Array> {
  const userId = await currentUserId();
  const syncUser = await S.getSyncUserId();
  if (syncUser !== userId) {
    if (syncUser !== null) {
      if (await mustAskBeforeOwnerChange()) throw new AdoptChoiceRequiredError();
      await applyAdoptChoice('discard', userId);
    } else await restoreOutbox(userId);
    await clearSyncMemory();
    // The device is the account's from here, before the key comes over the network: a first sync cut off
    // (offline, closed, signed out) must not leave what is made meanwhile looking like another owner's data.
    await S.setSyncUserId(userId);
  } else {
    const cached = await S.getCachedDek();
    if (cached) {
      if ((await S.getPassphraseMode(userId)) === null) {
        try {
          const w = await preferredWrap(userId);
          await S.setPassphraseMode(userId, w?.method === 'passphrase');
        } catch {
          // the mode is learnt on a later unlock
        }
      }
      return cached;
    }
  }

  const generation = await backendGeneration(userId);
  const wrap = await preferredWrap(userId);
  if (wrap?.method === 'passphrase') await S.setPassphraseMode(userId, true);
  else {
    const mode = await S.getPassphraseMode(userId);
    if (mode === true) throw new PassphraseDowngradeError();
    if (mode === null) await S.setPassphraseMode(userId, false);
  }

  if (!wrap) {
    const fresh = generateDek();
    const { key, keyId } = await takeServerKey();
    const { error } = await supabase().rpc('provision_server_wrap', { p_wrapped_dek: toPgHex(wrapDek(fresh, key)), p_key_id: keyId });
    // Another device may have provisioned first: whatever happened, the key to use is the one the
    // cloud holds now, so both devices end on the same data key.
    const stored = await preferredWrap(userId);
    if (!stored) throw backendError(error, 'failed to provision the data key');
    if (stored.method === 'passphrase') {
      await S.setPassphraseMode(userId, true);
      if (!passphrase) throw new PassphraseRequiredError();
      const dek = await unwrapPassphrase(stored, passphrase);
      await commitKey(userId, dek, generation);
      return dek;
    }
    const dek = unwrapDek(fromPgHex(stored.wrapped_dek ?? ''), fromPgHex(stored.server_key!));
    await commitKey(userId, dek, generation);
    return dek;
  }
  if (wrap.method === 'server') {
    const dek = unwrapDek(fromPgHex(wrap.wrapped_dek ?? ''), fromPgHex(wrap.server_key!));
    await commitKey(userId, dek, generation);
    return dek;
  }
  if (!passphrase) throw new PassphraseRequiredError();
  const dek = await unwrapPassphrase(wrap, passphrase);
  await commitKey(userId, dek, generation);
  return dek;
}

export async function acceptPassphraseDowngrade(): Promise<void> {
  await S.setPassphraseMode(await currentUserId(), false);
}

export async function recoverFromKeyRotation(): Promise<Uint8Array> {
  await S.setCachedDek(null);
  await S.setCachedGeneration(null);
  await S.markAllRowsDirty();
  return ensureDek();
}

export async function recoverIfKeyRotated(): Promise<boolean> {
  const userId = await currentUserId();
  const remote = await backendGeneration(userId);
  const cached = (await S.getCachedGeneration()) ?? 1;
  if (remote === cached) return false;
  await recoverFromKeyRotation();
  return true;
}

export async function enablePassphrase(passphrase: string): Promise<void> {
  const userId = await currentUserId();
  const already = async () => {
    try {
      await recoverIfKeyRotated();
    } catch {
      // reported as already on all the same
    }
    return new PassphraseAlreadyOnError();
  };
  if ((await preferredWrap(userId))?.method === 'passphrase') throw await already();
  const oldDek = await ensureDek();
  const generation = (await S.getCachedGeneration()) ?? 1;
  const salt = randomBytes(16);
  const kek = await deriveKek(passphrase, salt, ARGON2_PARAMS, DEFAULT_NORM);

  let newDek: Uint8Array;
  let newGeneration: number;
  for (let attempt = 1; ; attempt++) {
    try {
      const dek = generateDek();
      const begin = await supabase().rpc('begin_dek_rotation');
      if (begin.error) throw backendError(begin.error);
      let cursor = 0;
      for (;;) {
        const page = await readCloudPage(cursor);
        if (page.length === 0) break;
        const staged = page.map((r) => ({
          table_name: r.table_name,
          id: r.id,
          updated_at: r.updated_at,
          ciphertext_hex: toHexDigits(
            reencryptRow(fromPgHex(r.ciphertext), oldDek, dek, rowAad(r.user_id, r.table_name, r.id, canonicalTime(r.updated_at))),
          ),
        }));
        const st = await supabase().rpc('stage_rotated_rows', { p_rows: staged });
        if (st.error) throw backendError(st.error);
        cursor = page[page.length - 1].seq;
        if (page.length < CLOUD_PAGE) break;
      }
      const { data, error } = await supabase().rpc('rotate_dek_to_passphrase', {
        p_wrapped_dek: toPgHex(wrapDek(dek, kek)),
        p_salt: toPgHex(salt),
        p_argon2_params: { ...ARGON2_PARAMS },
        p_norm: DEFAULT_NORM,
        p_generation: generation,
      });
      if (error) {
        if (String(error.message).includes('dek_rotation: stale rows') && attempt < 3) continue;
        throw backendError(error);
      }
      newDek = dek;
      newGeneration = Number(data);
      break;
    } catch (e) {
      let w: DekWrap | null;
      try {
        w = await preferredWrap(userId);
      } catch {
        w = null;
      }
      if (w?.method === 'passphrase') throw await already();
      throw e;
    }
  }
  await S.setPassphraseMode(userId, true);
  // The rotation moved the generation on purpose: compare with the one it returned.
  try {
    await commitKey(userId, newDek!, newGeneration);
  } catch {
    try {
      await S.setCachedDek(null);
    } catch {
      // the next sync asks for the passphrase
    }
  }
}

export async function disablePassphrase(passphrase: string): Promise<void> {
  const userId = await currentUserId();
  const wrap = await preferredWrap(userId);
  if (wrap?.method !== 'passphrase') throw new Error('passphrase mode is not active');
  const dek = await unwrapPassphrase(wrap, passphrase);
  const { key, keyId } = await takeServerKey();
  const { error } = await supabase().rpc('switch_to_server', { p_wrapped_dek: toPgHex(wrapDek(dek, key)), p_key_id: keyId });
  if (error) throw backendError(error);
  await S.setPassphraseMode(userId, false);
}
