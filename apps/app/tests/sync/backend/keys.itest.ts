import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { SupabaseClient } from '@supabase/supabase-js';
import { ensureDek, enablePassphrase, disablePassphrase, acceptPassphraseDowngrade, getWrapMethod } from '@/sync/keys';
import { PassphraseAlreadyOnError, PassphraseDowngradeError, PassphraseRequiredError, WrongPassphraseError } from '@/sync/errors';
import * as S from '@/sync/state';
import { toBase64 } from '@/sync/envelope';
import { Device, newAccount, startBackend, type Backend } from './device';

let b: Backend;
beforeAll(async () => {
  b = await startBackend();
});
afterAll(async () => {
  await b?.stop();
});

/** The client answers its first read of dek_wraps with no rows, as if another device had not provisioned yet. */
function staleFirstWrapRead(c: SupabaseClient): void {
  const from = c.from.bind(c);
  let once = true;
  (c as { from: unknown }).from = (table: string) => {
    if (table === 'dek_wraps' && once) {
      once = false;
      const q = from('dek_wraps');
      const sel = q.select.bind(q);
      (q as { select: unknown }).select = (...a: unknown[]) => {
        const built = sel(...(a as [string]));
        return { eq: () => Promise.resolve({ data: [], error: null }), built };
      };
      return q;
    }
    return from(table);
  };
}

describe('data key', () => {
  it('two devices that both found no wrap end on the one key the cloud holds', async () => {
    const acc = await newAccount(b);
    const [d1, d2] = [await Device.create('a', b), await Device.create('b', b)];
    await d1.signIn(acc);
    await d2.signIn(acc);
    const a = await d1.run(() => ensureDek());
    staleFirstWrapRead(d2.client!);
    const c = await d2.run(() => ensureDek());
    expect(toBase64(c)).toBe(toBase64(a));
    await d2.run(async () => {
      expect(toBase64((await S.getCachedDek())!)).toBe(toBase64(a));
      expect(await S.getCachedGeneration()).toBe(1);
      expect(await S.getSyncUserId()).toBe(d2.userId);
      expect(await S.getPassphraseMode(d2.userId!)).toBe(false);
    });
  });

  it('passphrase on, unlock elsewhere, wrong passphrase, off, and the downgrade confirmation', async () => {
    const acc = await newAccount(b);
    const [d1, d2] = [await Device.create('a', b), await Device.create('b', b)];
    await d1.signIn(acc);
    await d2.signIn(acc);
    const first = await d1.run(() => ensureDek());
    await d2.run(() => ensureDek());

    const rotated = await d1.run(async () => {
      await enablePassphrase('a long passphrase');
      // committed against the generation the rotation returned: cached at once, no second prompt
      expect(await S.getCachedGeneration()).toBe(2);
      const now = (await S.getCachedDek())!;
      expect(toBase64(now)).not.toBe(toBase64(first));
      expect(await getWrapMethod()).toBe('passphrase');
      await expect(enablePassphrase('another passphrase')).rejects.toBeInstanceOf(PassphraseAlreadyOnError);
      return now;
    });

    await d2.run(async () => {
      await S.setCachedDek(null);
      await expect(ensureDek()).rejects.toBeInstanceOf(PassphraseRequiredError);
      await expect(ensureDek('not it')).rejects.toBeInstanceOf(WrongPassphraseError);
      expect(await S.getCachedDek()).toBeNull();
      expect(toBase64(await ensureDek('a long passphrase'))).toBe(toBase64(rotated));
    });

    await d1.run(async () => {
      await expect(disablePassphrase('wrong')).rejects.toBeInstanceOf(WrongPassphraseError);
      await disablePassphrase('a long passphrase');
      expect(await getWrapMethod()).toBe('server');
      expect(await S.getCachedGeneration()).toBe(2);
      await expect(disablePassphrase('a long passphrase')).rejects.toThrow('passphrase mode is not active');
    });

    // d2 knew the account in passphrase mode: no silent fall-back to the server wrap.
    await d2.run(async () => {
      await S.setCachedDek(null);
      await expect(ensureDek()).rejects.toBeInstanceOf(PassphraseDowngradeError);
      await acceptPassphraseDowngrade();
      expect(toBase64(await ensureDek())).toBe(toBase64(rotated));
    });
  });

  it('a backend failure while unlocking is not a wrong passphrase', async () => {
    const acc = await newAccount(b);
    const d = await Device.create('a', b);
    await d.signIn(acc);
    await d.run(async () => {
      await ensureDek();
      await enablePassphrase('a long passphrase');
      await S.setCachedDek(null);
    });
    const c = d.client!;
    const from = c.from.bind(c);
    (c as { from: unknown }).from = (t: string) => (t === 'dek_generation' ? from('no_such_table') : from(t));
    const err = await d.run(() => ensureDek('a long passphrase')).catch((e) => e);
    expect(err).toBeInstanceOf(Error);
    expect(err).not.toBeInstanceOf(WrongPassphraseError);
  });
});
