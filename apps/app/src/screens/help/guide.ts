// The "How this works" page in all seven locales: a sample system drawn as a card and six sections of
// explanation. The figures are the game rules': the difficulty table is built from them, the prose quotes them.
import type { Locale } from '@/i18n';
import type { LocaleTable } from '@/rules/types';
import { DIFFICULTY_LABELS, DIFFICULTY_LEVELS, DIFFICULTY_XP } from '@/rules';
import { suggestCoins } from '@/rules/ledger';
import type { DifficultyLevel } from '@/rules/types';
import type { TourSection } from '@/tour';
import { GUIDE_SECTION_IDS, GUIDE_WORDS, type GuideSectionId, type GuideWords } from './guideWords';

export { GUIDE_SECTION_IDS, type GuideSectionId, type GuideWords };

export interface GuideTable {
  head: string[];
  /** A cell may hold a line break: a rule, then a worked example. */
  rows: string[][];
}
export interface GuideSection {
  id: GuideSectionId;
  title: string;
  paragraphs: string[];
  table?: GuideTable;
}
export interface ShowcaseTask {
  title: string;
  difficulty: DifficultyLevel;
  xp: number;
}
export interface ShowcaseStage {
  title: string;
  percent: number;
  tasks: ShowcaseTask[];
}
export interface Showcase {
  goalTitle: string;
  sphere: string;
  deadline: string;
  percent: number;
  planTitle: string;
  stages: ShowcaseStage[];
  habit: string;
  reward: string;
  caption: string;
}
export interface Guide {
  title: string;
  intro: string;
  showcase: Showcase;
  sections: GuideSection[];
}

/** What each locale writes; the numbers and the shape are shared. */

const STAGE_PERCENTS = [100, 35, 0];
const TASK_LEVELS: DifficultyLevel[] = ['medium', 'easy', 'hard', 'hard', 'epic', 'trivial'];

export function buildGuide(locale: Locale, w: GuideWords): Guide {
  const s = w.sample;
  const showcase: Showcase = {
    goalTitle: s.goalTitle,
    sphere: s.sphere,
    deadline: s.deadline,
    percent: 45,
    planTitle: s.planTitle,
    stages: s.stages.map((title, i) => ({
      title,
      percent: STAGE_PERCENTS[i],
      tasks: [0, 1].map((j) => {
        const difficulty = TASK_LEVELS[i * 2 + j];
        return { title: s.tasks[i * 2 + j], difficulty, xp: DIFFICULTY_XP[difficulty] };
      }),
    })),
    habit: s.habit,
    reward: s.reward,
    caption: s.caption,
  };
  const tables: Partial<Record<GuideSectionId, GuideTable>> = {
    difficulty: {
      head: [...w.difficultyHead],
      rows: DIFFICULTY_LEVELS.map((d) => [DIFFICULTY_LABELS[locale][d], String(DIFFICULTY_XP[d]), String(suggestCoins(DIFFICULTY_XP[d]))]),
    },
    xp: { head: [...w.xpHead], rows: w.xpRows.map((r) => [...r]) },
    repeats: { head: [...w.repeatsHead], rows: w.repeatsRows.map((r) => [...r]) },
  };
  return {
    title: w.title,
    intro: w.intro,
    showcase,
    sections: GUIDE_SECTION_IDS.map((id) => ({ id, title: w.titles[id], paragraphs: w.paragraphs[id], ...(tables[id] ? { table: tables[id] } : {}) })),
  };
}

export const GUIDE: LocaleTable<Guide> = Object.fromEntries(
  (Object.keys(GUIDE_WORDS) as Locale[]).map((loc) => [loc, buildGuide(loc, GUIDE_WORDS[loc])]),
) as LocaleTable<Guide>;

/** The tour section that shows a guide section's subject. */
export const TOUR_SECTION_OF: Record<GuideSectionId, TourSection> = {
  hierarchy: 'goals',
  difficulty: 'tasks',
  xp: 'progress',
  repeats: 'habits',
  schedule: 'schedule',
  rewards: 'rewards',
};

const COLUMN_MIN = 90;
const COLUMN_MAX = 250;
const PX_PER_CHAR = 7;

/** One width per column, from its longest line (head or any row), so every row's cells line up. */
export function columnWidths(table: GuideTable): number[] {
  return table.head.map((head, c) => {
    const longest = Math.max(...[head, ...table.rows.map((r) => r[c] ?? '')].flatMap((cell) => cell.split('\n')).map((line) => [...line].length));
    return Math.min(COLUMN_MAX, Math.max(COLUMN_MIN, longest * PX_PER_CHAR));
  });
}
