// The calendar link's rows: the synced link record (`google_links`, one row "google") and the
// device's own state (`google_calendar_state`: legacy tokens, the expired mark, pull cursors).
import { eq, like } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { flushDb, tombstonePatch } from '@/db/persist';
import * as schema from '@/db/schema';
import { nowIso } from '@/rules/ids';

export const GOOGLE_LINK_ID = 'google';

export interface GoogleLink {
  email: string;
  client: 'desktop' | 'web';
  refreshToken: string;
  updatedAt: string;
}

export interface LegacyTokens {
  email?: string;
  refreshToken?: string;
  native?: boolean;
  grantExpired?: boolean;
}

export interface PullCursor {
  syncToken: string;
  version: number;
}

const L = schema.googleLinks;
const G = schema.googleCalendarState;

async function readState<T>(key: string): Promise<T | null> {
  const rows = await getDb().select().from(G).where(eq(G.key, key));
  if (!rows.length) return null;
  try {
    return JSON.parse(rows[0].value) as T;
  } catch {
    return null;
  }
}

async function writeState(key: string, value: unknown): Promise<void> {
  const text = JSON.stringify(value);
  await getDb().insert(G).values({ key, value: text }).onConflictDoUpdate({ target: G.key, set: { value: text } });
}

const removeState = (key: string) => getDb().delete(G).where(eq(G.key, key));

/** The live link, or null (a tombstone or a row without a grant is no link). */
export async function getGoogleLink(): Promise<GoogleLink | null> {
  const rows = await getDb().select().from(L).where(eq(L.id, GOOGLE_LINK_ID));
  const r = rows[0];
  if (!r || r.deletedAt || !r.refreshToken) return null;
  return { email: r.googleEmail, client: r.client === 'web' ? 'web' : 'desktop', refreshToken: r.refreshToken, updatedAt: r.updatedAt };
}

export async function hasGoogleLinkRow(): Promise<boolean> {
  return (await getGoogleLink()) !== null;
}

export async function writeGoogleLink(link: { email: string; client: 'desktop' | 'web'; refreshToken: string }): Promise<void> {
  const now = nowIso();
  const fields = { googleEmail: link.email, client: link.client, refreshToken: link.refreshToken, updatedAt: now, deletedAt: null, dirty: true };
  await getDb()
    .insert(L)
    .values({ id: GOOGLE_LINK_ID, createdAt: now, syncedAt: null, userId: null, ...fields })
    .onConflictDoUpdate({ target: L.id, set: fields });
}

export async function tombstoneGoogleLink(): Promise<void> {
  await getDb().update(L).set(tombstonePatch(L)).where(eq(L.id, GOOGLE_LINK_ID));
}

export const getLegacyTokens = () => readState<LegacyTokens>('tokens');
export const clearLegacyTokens = () => removeState('tokens');

export async function markLinkExpired(link: GoogleLink): Promise<void> {
  await writeState('expired', link.updatedAt);
}

export async function isLinkExpired(link: GoogleLink): Promise<boolean> {
  return (await readState<string>('expired')) === link.updatedAt;
}

export async function clearAllGoogleState(): Promise<void> {
  await flushDb();
  await getDb().delete(G);
}

export async function clearGoogleStateKeepLegacy(): Promise<void> {
  const legacy = await getLegacyTokens();
  await getDb().delete(G);
  if (legacy) await writeState('tokens', legacy);
}

export async function hardDeleteGoogleLinks(): Promise<void> {
  await getDb().delete(L);
}

export async function getPullCursor(calendarId: string): Promise<PullCursor | null> {
  const c = await readState<PullCursor>(`pull_cursor:${calendarId}`);
  return c && typeof c.syncToken === 'string' ? c : null;
}

export const setPullCursor = (calendarId: string, cursor: PullCursor) => writeState(`pull_cursor:${calendarId}`, cursor);

export async function clearPullCursors(): Promise<void> {
  await getDb().delete(G).where(like(G.key, 'pull_cursor:%'));
}
