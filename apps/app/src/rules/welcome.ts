// What a new user is shown: the welcome flow, its steps, the account offer and the first steps.
import type { LocaleTable } from './types';

export type WelcomeStep = 'account' | 'name' | 'spheres' | 'reminders';
export type FirstStepId = 'goal' | 'stages' | 'taskDone' | 'habit' | 'habitCheckIn' | 'reward' | 'block';

export interface FirstStep {
  id: FirstStepId;
  done: boolean;
}

export function shouldShowWelcome(p: { seen: boolean; goalCount: number; taskCount: number }): boolean {
  return !p.seen && !(p.goalCount > 0) && !(p.taskCount > 0);
}

export function welcomeSteps(p: { account: boolean; reminders: boolean }): WelcomeStep[] {
  const steps: WelcomeStep[] = p.account ? ['account', 'name', 'spheres'] : ['name', 'spheres'];
  if (p.reminders) steps.push('reminders');
  return steps;
}

export function shouldOfferAccount(p: { syncConfigured: boolean; signedIn: boolean; hasLocalData: boolean }): boolean {
  return p.syncConfigured && !p.signedIn && !p.hasLocalData;
}

/** Whether the lists hold data that counts as the user's own for the account offer. */
export function hasLocalData(s: {
  goals: readonly unknown[];
  plans: readonly unknown[];
  stages: readonly unknown[];
  tasks: readonly unknown[];
  habits: readonly unknown[];
  rewards: readonly unknown[];
  blocks: readonly unknown[];
  routines: readonly unknown[];
}): boolean {
  return [s.goals, s.plans, s.stages, s.tasks, s.habits, s.rewards, s.blocks, s.routines].some((l) => l.length > 0);
}

export function deriveFirstSteps(s: {
  goals: readonly unknown[];
  stages: readonly unknown[];
  tasks: readonly { status: string }[];
  habits: readonly { checkIns?: readonly string[] }[];
  rewards: readonly unknown[];
  blocks: readonly unknown[];
}): FirstStep[] {
  return [
    { id: 'goal', done: s.goals.length > 0 },
    { id: 'stages', done: s.stages.length > 0 },
    { id: 'taskDone', done: s.tasks.some((t) => t.status === 'done') },
    { id: 'habit', done: s.habits.length > 0 },
    { id: 'habitCheckIn', done: s.habits.some((h) => Array.isArray(h.checkIns) && h.checkIns.length > 0) },
    { id: 'reward', done: s.rewards.length > 0 },
    { id: 'block', done: s.blocks.length > 0 },
  ];
}

export const PENALTIES_OFF_COPY: LocaleTable<{ hint: string; off: string }> = {
  en: { hint: 'Penalties are off. Turn them on in Settings > Gamification', off: 'Penalties off' },
  ru: { hint: 'Штрафы выключены. Включите их в Настройки > Геймификация', off: 'Штрафы выключены' },
  uk: { hint: 'Штрафи вимкнено. Увімкніть їх у Налаштування > Гейміфікація', off: 'Штрафи вимкнено' },
  ro: { hint: 'Penalizările sunt oprite. Activează-le în Setări > Gamificare', off: 'Penalizări oprite' },
  de: { hint: 'Strafen sind aus. Schalte sie unter Einstellungen > Gamification ein', off: 'Strafen aus' },
  fr: { hint: 'Les pénalités sont désactivées. Activez-les dans Réglages > Gamification', off: 'Pénalités désactivées' },
  es: { hint: 'Las penalizaciones están desactivadas. Actívalas en Ajustes > Gamificación', off: 'Penalizaciones desactivadas' },
};
