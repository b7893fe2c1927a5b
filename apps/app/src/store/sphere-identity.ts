// Life-area identity: equal areas made on two devices merge after sync, and the guards that keep
// a rest area and at least one visible area in every data set.
import type { ColorKey, Goal, LedgerEntry, LifeSphere, Task, Habit } from '@/rules/types';
import { SPHERE_ICONS, SPHERE_PRESET_NAMES } from '@/rules';

export const CUSTOM_SPHERE_COLORS: ColorKey[] = ['career', 'health', 'finance', 'relations', 'growth'];

// A name as identity compares it: composed (NFC) first, so "é" typed as one code point or as "e" and an
// accent is one name, then trimmed and lower-cased.
const nameKey = (name: unknown) => String(name ?? '').normalize('NFC').trim().toLowerCase();

// Preset names of every locale, by colour; all of them count as one identity.
const PRESET_LOWER: Record<string, Set<string>> = {};
for (const names of Object.values(SPHERE_PRESET_NAMES as Record<string, Record<string, string>>)) {
  for (const [color, name] of Object.entries(names)) (PRESET_LOWER[color] ??= new Set()).add(nameKey(name));
}

type Named = { name: string; colorKey: string };

export function sphereKey(area: Named): string {
  const name = nameKey(area.name);
  if (PRESET_LOWER[area.colorKey]?.has(name)) return `${area.colorKey}:preset`;
  return `${area.colorKey}:${name}`;
}

export function sphereKeyTaken(areas: LifeSphere[], candidate: Named, ignoreId?: string): boolean {
  if (!String(candidate.name ?? '').trim()) return false;
  const key = sphereKey(candidate);
  return areas.some((a) => a.id !== ignoreId && sphereKey(a) === key);
}

export interface SphereMergeItem {
  survivorId: string;
  duplicateIds: string[];
  removedIds: string[];
  unhide: boolean;
  inherit: { description?: string; icon?: string };
}

const byCreatedThenId = (a: LifeSphere, b: LifeSphere) =>
  (a.createdAt ?? '') < (b.createdAt ?? '') ? -1 : (a.createdAt ?? '') > (b.createdAt ?? '') ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0;

export function planSphereMerges(live: LifeSphere[], tombstoned: Named[] & { id: string }[] = []): SphereMergeItem[] {
  const groups = new Map<string, LifeSphere[]>();
  for (const a of live) {
    if (!String(a.name ?? '').trim()) continue;
    const k = sphereKey(a);
    const g = groups.get(k);
    if (g) g.push(a);
    else groups.set(k, [a]);
  }
  const out: SphereMergeItem[] = [];
  for (const [key, group] of groups) {
    const sorted = [...group].sort(byCreatedThenId);
    const survivor = sorted[0];
    const dups = sorted.slice(1);
    const removedIds = (tombstoned as (Named & { id: string })[])
      .filter((t) => String(t.name ?? '').trim() && sphereKey(t) === key)
      .map((t) => t.id)
      .sort();
    if (!dups.length && !removedIds.length) continue;
    const recent = [...dups].sort((a, b) =>
      (a.updatedAt ?? '') > (b.updatedAt ?? '') ? -1 : (a.updatedAt ?? '') < (b.updatedAt ?? '') ? 1 : a.id > b.id ? -1 : a.id < b.id ? 1 : 0,
    );
    const inherit: SphereMergeItem['inherit'] = {};
    if (!String(survivor.description ?? '').trim()) {
      const d = recent.find((x) => String(x.description ?? '').trim());
      if (d) inherit.description = d.description;
    }
    const defIcon = SPHERE_ICONS[survivor.colorKey as ColorKey];
    if (survivor.icon === defIcon) {
      const d = recent.find((x) => x.icon && x.icon !== defIcon);
      if (d) inherit.icon = d.icon;
    }
    out.push({
      survivorId: survivor.id,
      duplicateIds: dups.map((d) => d.id).sort(),
      removedIds,
      unhide: !!survivor.isArchived && dups.some((d) => !d.isArchived),
      inherit,
    });
  }
  return out;
}

export interface SphereRewrites {
  goals: { id: string; primarySphereId: string; secondarySphereIds: string[] }[];
  tasks: { id: string; sphereId: string }[];
  habits: { id: string; sphereId: string }[];
  ledger: { id: string; sphereId: string }[];
}

export function sphereRewrites(
  plan: SphereMergeItem[],
  records: { goals: Goal[]; tasks: Task[]; habits: Habit[]; ledger: LedgerEntry[] },
): SphereRewrites {
  const map = new Map<string, string>();
  for (const p of plan) for (const id of [...p.duplicateIds, ...p.removedIds]) map.set(id, p.survivorId);
  const m = (id: string) => map.get(id) ?? id;
  const goals: SphereRewrites['goals'] = [];
  for (const g of records.goals) {
    const sec = g.secondarySphereIds ?? [];
    if (!map.has(g.primarySphereId) && !sec.some((s) => map.has(s))) continue;
    const primary = m(g.primarySphereId);
    const seen: string[] = [];
    for (const s of sec) {
      const v = m(s);
      if (v !== primary && !seen.includes(v)) seen.push(v);
    }
    goals.push({ id: g.id, primarySphereId: primary, secondarySphereIds: seen });
  }
  const pick = (list: { id: string; sphereId?: string | null }[]) =>
    list.filter((r) => r.sphereId && map.has(r.sphereId)).map((r) => ({ id: r.id, sphereId: map.get(r.sphereId!)! }));
  return { goals, tasks: pick(records.tasks), habits: pick(records.habits), ledger: pick(records.ledger) };
}

export function pickableSpheres(areas: LifeSphere[], selectedId?: string | null): LifeSphere[] {
  return areas.filter((a) => !a.isArchived || a.id === selectedId);
}

export function canHideSphere(areas: LifeSphere[], id: string): boolean {
  const a = areas.find((x) => x.id === id);
  if (!a || a.colorKey === 'rest') return false;
  return areas.some((x) => x.id !== id && !x.isArchived);
}

export function nextSphereColor(areas: LifeSphere[]): ColorKey {
  let best = CUSTOM_SPHERE_COLORS[0];
  let bestCount = Infinity;
  for (const c of CUSTOM_SPHERE_COLORS) {
    const n = areas.filter((a) => a.colorKey === c).length;
    if (n < bestCount) {
      best = c;
      bestCount = n;
    }
  }
  return best;
}

export function guardSpherePatch(areas: LifeSphere[], id: string, patch: Partial<LifeSphere>): Partial<LifeSphere> {
  const out: Partial<LifeSphere> = { ...patch };
  const area = areas.find((a) => a.id === id);
  if (out.isArchived === true && !canHideSphere(areas, id)) delete out.isArchived;
  if (area && 'colorKey' in out && out.colorKey !== undefined) {
    if ((area.colorKey === 'rest') !== (out.colorKey === 'rest')) delete out.colorKey;
  }
  if (area && (('name' in out && out.name !== undefined) || ('colorKey' in out && out.colorKey !== undefined))) {
    const next = { name: out.name ?? area.name, colorKey: out.colorKey ?? area.colorKey };
    if (sphereKey(next) !== sphereKey(area) && sphereKeyTaken(areas, next, id)) {
      delete out.name;
      delete out.colorKey;
    }
  }
  return out;
}
