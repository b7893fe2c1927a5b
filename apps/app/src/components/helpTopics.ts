// The help topics behind the "?" hints. The help texts module registers its table here at start,
// so the hint does not depend on where those texts live.
import type { Locale } from '@/i18n';

export const HELP_TOPIC_IDS = ['taskType', 'difficulty', 'escrow', 'quests', 'loadNorm', 'bonusXp'] as const;
export type HelpTopicId = (typeof HELP_TOPIC_IDS)[number];
export interface HelpTopic {
  title: string;
  body: string;
}
export type HelpTable = Partial<Record<Locale, Partial<Record<HelpTopicId, HelpTopic>>>>;

let table: HelpTable = {};
export function registerHelpTopics(next: HelpTable) {
  table = next;
}
export function helpTopic(id: HelpTopicId, locale: Locale): HelpTopic | null {
  return table[locale]?.[id] ?? table.en?.[id] ?? null;
}
