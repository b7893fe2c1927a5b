// The singletons and the device language: profile name, settings (with the escrow switch and
// pause ranges), and the locale change that renames untouched presets.
import type { LedgerEntry, Settings } from '@/rules/types';
import type { AppActions, GetState, SetState } from './types';
import { escrowOf, makeEntry, nowIso, setPaused, spherePresets, todayKey } from '@/rules';
import { W, cleanUnsyncedIds } from './db';
import { setStoredLocale } from '@/platform/prefs';
import { questTemplates } from './quests';
import { settingsProblem } from './validate';

export function profileActions(get: GetState, set: SetState): Pick<AppActions, 'setProfileName' | 'updateSettings' | 'setLocale'> {
  return {
    setProfileName(name) {
      if (typeof name !== 'string') return;
      const s = get();
      const now = nowIso();
      set({ profile: { ...s.profile, name } });
      W.patch('profile', 'singleton', { name, updatedAt: now });
    },

    updateSettings(input) {
      const s = get();
      const patch: Partial<Settings> = { ...input };
      // A partial escrow object keeps the other member (a caller switching escrow off need not repeat the percent).
      if (patch.escrow && typeof patch.escrow === 'object' && !Array.isArray(patch.escrow)) {
        patch.escrow = { ...escrowOf(s.settings), ...patch.escrow };
      }
      if (settingsProblem(patch as Record<string, unknown>)) return 'invalid';
      if ('pauseMode' in patch && typeof patch.pauseMode === 'boolean') {
        patch.pauseRanges = setPaused(s.settings.pauseRanges ?? [], patch.pauseMode, todayKey(s.settings.dayStartHour));
      }
      const settings = { ...s.settings, ...patch };
      const now = nowIso();
      const held = s.ledger.filter((e) => e.status === 'held');
      const { uiScale: _ui, ...written } = patch;
      if (patch.escrow && patch.escrow.enabled === false && held.length) {
        const releases = held.map((e) => makeEntry({
          sourceType: 'escrow_release', sourceId: e.sourceId, xpDelta: e.xpDelta, coinDelta: 0,
          sphereId: e.sphereId, goalId: e.goalId, releaseOf: e.id,
        }, now) as LedgerEntry);
        const ids = new Set(held.map((e) => e.id));
        set({ settings, ledger: [...s.ledger.filter((e) => !ids.has(e.id)), ...releases] });
        W.patch('settings', 'singleton', { ...written, updatedAt: now });
        W.removeMany('ledger', [...ids]);
        W.insertMany('ledger', releases);
        return;
      }
      set({ settings });
      W.patch('settings', 'singleton', { ...written, updatedAt: now });
    },

    async setLocale(locale) {
      const before = get();
      const old = before.locale;
      if (locale !== old) {
        const oldPresets = spherePresets(old);
        const newPresets = spherePresets(locale);
        const renames = new Map<string, string>();
        for (const a of before.spheres) {
          const i = oldPresets.findIndex((p: { colorKey: string; name: string }) => p.colorKey === a.colorKey && p.name === a.name);
          if (i >= 0 && newPresets[i].name !== a.name) renames.set(a.id, newPresets[i].name);
        }
        const tOld = questTemplates(new Date(), before.settings.dayStartHour, before.settings.dailyNormWeight, old);
        const tNew = questTemplates(new Date(), before.settings.dayStartHour, before.settings.dailyNormWeight, locale);
        const retitle = new Map<string, string>();
        for (const q of before.quests) {
          const start = q.scope === 'daily' ? tOld.dayStart : tOld.weekStart;
          if (q.periodStart.slice(0, 10) !== start.slice(0, 10) || q.status === 'expired' || q.rewardClaimed) continue;
          const list = q.scope === 'daily' ? tOld.daily : tOld.weekly;
          const i = list.findIndex((t) => t.kind === q.kind);
          if (i < 0 || list[i].title !== q.title) continue;
          const nt = (q.scope === 'daily' ? tNew.daily : tNew.weekly)[i].title;
          if (nt !== q.title) retitle.set(q.id, nt);
        }
        const [sphereOk, questOk] = await Promise.all([
          renames.size ? cleanUnsyncedIds('spheres', [...renames.keys()]) : Promise.resolve(new Set<string>()),
          retitle.size ? cleanUnsyncedIds('quests', [...retitle.keys()]) : Promise.resolve(new Set<string>()),
        ]);
        const s = get();
        set({
          spheres: sphereOk.size ? s.spheres.map((a) => (sphereOk.has(a.id) && renames.has(a.id) ? { ...a, name: renames.get(a.id)! } : a)) : s.spheres,
          quests: questOk.size ? s.quests.map((q) => (questOk.has(q.id) && retitle.has(q.id) ? { ...q, title: retitle.get(q.id)! } : q)) : s.quests,
        });
        for (const id of sphereOk) W.plainUpdate('spheres', id, { name: renames.get(id) });
        for (const id of questOk) W.plainUpdate('quests', id, { title: retitle.get(id) });
      }
      set({ locale });
      setStoredLocale(locale);
    },
  };
}
