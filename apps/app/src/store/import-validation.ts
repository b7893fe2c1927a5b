// What a backup may carry into the store. A structural fault, or any row value that is of the
// wrong type or out of range, refuses the whole backup with a reason: nothing is partly imported.
import { COLLECTION_KEYS, type Collections, type CollectionKey, type Locale, type Profile, type Settings } from './types';
import { DEFAULT_SETTINGS } from '@/rules';
import { isPlain, isTime, recordProblem, settingsProblem } from './validate';

export const IMPORT_MAX_CHARS = 50_000_000;
export const IMPORT_MAX_ROWS = 100_000;
export const IMPORT_TABLE_KEYS: readonly CollectionKey[] = COLLECTION_KEYS;
const LOCALES = ['en', 'ru', 'uk', 'ro', 'de', 'fr', 'es'];

export type PickedImport = Partial<Collections> & {
  profile?: Pick<Profile, 'name' | 'createdAt'>;
  settings?: Partial<Settings>;
  locale?: Locale;
};

export type ImportCheck = { ok: true; data: PickedImport } | { ok: false; reason: string };

const own = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);

function kindOf(v: unknown): string {
  if (Array.isArray(v)) return 'list';
  if (isPlain(v)) return 'object';
  return typeof v;
}

export function checkImportData(value: unknown): ImportCheck {
  if (!isPlain(value)) return { ok: false, reason: 'the backup is not an object' };
  if (!own(value, 'ledger')) return { ok: false, reason: 'the backup has no ledger' };
  const data: PickedImport = {};
  for (const key of IMPORT_TABLE_KEYS) {
    if (!own(value, key)) continue;
    const list = value[key];
    if (!Array.isArray(list)) return { ok: false, reason: `${key} is not a list` };
    if (list.length > IMPORT_MAX_ROWS) return { ok: false, reason: `${key} has more than ${IMPORT_MAX_ROWS} rows` };
    const seen = new Set<string>();
    for (let i = 0; i < list.length; i++) {
      const row = list[i];
      if (!isPlain(row) || typeof row.id !== 'string') return { ok: false, reason: `${key} row ${i + 1} has no text id` };
      if (seen.has(row.id)) return { ok: false, reason: `${key} repeats the id ${row.id}` };
      seen.add(row.id);
      const problem = recordProblem(key, row);
      if (problem) return { ok: false, reason: `${key} row ${i + 1}: ${problem}` };
    }
    (data as Record<string, unknown>)[key] = list;
  }
  const mismatch = stageGoalMismatch(data);
  if (mismatch) return { ok: false, reason: mismatch };
  if (own(value, 'profile')) {
    const p = value.profile;
    if (!isPlain(p) || typeof p.name !== 'string' || typeof p.createdAt !== 'string') return { ok: false, reason: 'the profile is malformed' };
    if (!isTime(p.createdAt)) return { ok: false, reason: 'the profile has a bad creation time' };
    data.profile = { name: p.name, createdAt: p.createdAt };
  }
  if (own(value, 'settings')) {
    const s = value.settings;
    if (!isPlain(s)) return { ok: false, reason: 'the settings are not an object' };
    const picked: Record<string, unknown> = {};
    for (const [k, def] of Object.entries<unknown>(DEFAULT_SETTINGS)) {
      if (!own(s, k)) continue;
      // A member of another kind is dropped; one of the right kind must also hold a sound value.
      if (kindOf(s[k]) === kindOf(def)) picked[k] = s[k];
    }
    // Escrow is taken as any object: the rules read each of its fields, a missing one as its default.
    const { escrow: _escrow, ...checked } = picked;
    const problem = settingsProblem(checked);
    if (problem) return { ok: false, reason: problem };
    data.settings = picked as Partial<Settings>;
  }
  if (own(value, 'locale') && typeof value.locale === 'string' && LOCALES.includes(value.locale)) data.locale = value.locale as Locale;
  return { ok: true, data };
}

/** A task filed under a stage of one goal and under another goal: no form can make one. */
function stageGoalMismatch(data: PickedImport): string | null {
  const tasks = data.tasks ?? [];
  if (!tasks.length || !data.stages || !data.plans) return null;
  const goalOfPlan = new Map(data.plans.map((p) => [p.id, p.goalId]));
  const goalOfStage = new Map(data.stages.map((st) => [st.id, goalOfPlan.get(st.planId)]));
  for (let i = 0; i < tasks.length; i++) {
    const t = tasks[i];
    if (!t.goalId || !t.stageId) continue;
    const g = goalOfStage.get(t.stageId);
    if (g && g !== t.goalId) return `tasks row ${i + 1}: its stage ${t.stageId} belongs to goal ${g}, not to goal ${t.goalId}`;
  }
  return null;
}

/** The picked data, or null when the backup must be refused as a whole. */
export function pickImportData(value: unknown): PickedImport | null {
  const r = checkImportData(value);
  return r.ok ? r.data : null;
}
