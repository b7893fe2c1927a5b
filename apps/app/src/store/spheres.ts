// Life-area actions.
import type { LifeSphere } from '@/rules/types';
import type { AppActions, GetState, SetState } from './types';
import { nowIso, SPHERE_ICONS, uid } from '@/rules';
import { W } from './db';
import { guardSpherePatch, sphereKey } from './sphere-identity';
import { mergePatch, replaceById } from './util';
import { COLOR_KEYS, nameTooLong, patchProblem } from './validate';

export function sphereActions(get: GetState, set: SetState): Pick<AppActions, 'addSphere' | 'updateSphere'> {
  return {
    addSphere(input) {
      const s = get();
      if (typeof input?.name !== 'string' || nameTooLong(input.name) || !COLOR_KEYS.includes(input.colorKey)) return 'invalid';
      if (input.name.trim()) {
        const key = sphereKey(input);
        const same = s.spheres.find((a) => sphereKey(a) === key);
        if (same) return same;
      }
      const now = nowIso();
      const area = {
        id: uid(), name: input.name, colorKey: input.colorKey, icon: input.icon || SPHERE_ICONS[input.colorKey],
        ...(input.description !== undefined ? { description: input.description } : {}),
        isArchived: false, order: s.spheres.length, createdAt: now, updatedAt: now,
      } as LifeSphere;
      set({ spheres: [...s.spheres, area] });
      W.insert('spheres', area);
      return area;
    },

    updateSphere(id, patch) {
      const s = get();
      const area = s.spheres.find((a) => a.id === id);
      if (!area) return 'not-found';
      if (patchProblem('spheres', patch)) return 'invalid';
      const allowed = guardSpherePatch(s.spheres, id, patch);
      if (!Object.keys(allowed).length) return;
      const now = nowIso();
      set({ spheres: replaceById(s.spheres, id, { ...mergePatch(area, allowed), updatedAt: now }) });
      const row: Record<string, unknown> = { ...allowed, updatedAt: now };
      if ('description' in allowed && allowed.description === undefined) row.description = null;
      W.patch('spheres', id, row);
    },
  };
}
