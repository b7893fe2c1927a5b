// Daily and weekly quests: the fixed set per period, their titles, their progress, seeding by claim,
// expiry and the claim of a done quest's bonus.
import type { Habit, LedgerEntry, Locale, Quest, Task } from '@/rules/types';
import type { AppActions, AppData, GetState, QuestWithProgress, SetState } from './types';
import { addDaysKey, dayKeyOf, habitDueOnDay, makeEntry, nowIso, pad2, plural, todayKey, weekStartKey } from '@/rules';
import { selectTaskSections } from './tasks';
import { memoLast, perRecord, reversedIds } from './util';

export type QuestKind = 'closeTasks' | 'earnXp' | 'checkAllHabits' | 'noOverdueWeek';

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

const TASK_FORMS = {
  en: ['task', 'tasks'], ru: ['задачу', 'задачи', 'задач'], uk: ['завдання', 'завдання', 'завдань'], ro: ['sarcină', 'sarcini'],
  de: ['Aufgabe', 'Aufgaben'], fr: ['tâche', 'tâches'], es: ['tarea', 'tareas'],
};
const TEXT: Record<Locale, { close: string; earn: string; week: string; habits: string; noOverdue: string }> = {
  en: { close: 'Close', earn: 'Earn', week: ' this week', habits: 'Check off every habit', noOverdue: 'A week with no overdue items' },
  ru: { close: 'Закрыть', earn: 'Заработать', week: ' за неделю', habits: 'Отметить все привычки', noOverdue: 'Неделя без просрочек' },
  uk: { close: 'Закрити', earn: 'Заробити', week: ' за тиждень', habits: 'Відмітити всі звички', noOverdue: 'Тиждень без прострочень' },
  ro: { close: 'Închide', earn: 'Câștigă', week: ' săptămâna aceasta', habits: 'Bifează fiecare obicei', noOverdue: 'O săptămână fără restanțe' },
  de: { close: 'Erledige', earn: 'Verdiene', week: ' diese Woche', habits: 'Hake jede Gewohnheit ab', noOverdue: 'Eine Woche ohne Überfälliges' },
  fr: { close: 'Terminer', earn: 'Gagner', week: ' cette semaine', habits: 'Cocher chaque habitude', noOverdue: 'Une semaine sans retard' },
  es: { close: 'Cierra', earn: 'Gana', week: ' esta semana', habits: 'Marca todos los hábitos', noOverdue: 'Una semana sin atrasos' },
};

export function questTitle(q: Pick<Quest, 'kind' | 'target' | 'scope' | 'title'>, locale: Locale): string {
  const t = TEXT[locale] ?? TEXT.en;
  switch (q.kind) {
    case 'closeTasks':
      return `${t.close} ${q.target} ${plural(q.target, locale, TASK_FORMS)}`;
    case 'earnXp':
      return `${t.earn} ${q.target} XP${q.scope === 'weekly' ? t.week : ''}`;
    case 'checkAllHabits':
      return t.habits;
    case 'noOverdueWeek':
      return t.noOverdue;
    default:
      return q.title;
  }
}

export interface QuestTemplate { scope: 'daily' | 'weekly'; kind: QuestKind; title: string; target: number; bonusXp: number; bonusCoins: number }

export function questTemplates(now: Date | string, dayStartHour: number, dailyNormWeight: number, locale: Locale) {
  const day = dayKeyOf(now, dayStartHour);
  const monday = weekStartKey(day);
  const suffix = `T${pad2(dayStartHour)}:00:00`;
  const bounds = {
    dayStart: day + suffix, dayEnd: addDaysKey(day, 1) + suffix,
    weekStart: monday + suffix, weekEnd: addDaysKey(monday, 7) + suffix,
  };
  const n = dailyNormWeight;
  const c = Math.max(1, roundHalfUp(n / 5));
  const e = Math.max(10, 5 * roundHalfUp((4 * n) / 5));
  const w = Math.max(50, 10 * roundHalfUp((7 * e * 0.95) / 10));
  const mk = (scope: QuestTemplate['scope'], kind: QuestKind, target: number, bonusXp: number, bonusCoins: number): QuestTemplate => ({
    scope, kind, target, bonusXp, bonusCoins, title: questTitle({ kind, target, scope, title: '' }, locale),
  });
  return {
    daily: [mk('daily', 'closeTasks', c, 20, 4), mk('daily', 'earnXp', e, 15, 3), mk('daily', 'checkAllHabits', 1, 15, 3)],
    weekly: [mk('weekly', 'noOverdueWeek', 1, 80, 16), mk('weekly', 'earnXp', w, 60, 12)],
    ...bounds,
  };
}

/** A quest's id is fixed by its scope, the date its period starts and its kind, so devices that seed
 *  the same period offline end up with one set after syncing. */
export const questId = (scope: string, periodStart: string, kind: string) => `quest:${scope}:${periodStart.slice(0, 10)}:${kind}`;

/** A period bound (local wall-clock date-time) as milliseconds. */
export function periodMs(text: string): number {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})/.exec(text ?? '');
  if (!m) return NaN;
  return new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]).getTime();
}

export function makeQuests(templates: QuestTemplate[], start: string, end: string, now: string): Quest[] {
  return templates.map((t) => ({
    id: questId(t.scope, start, t.kind), scope: t.scope, title: t.title, kind: t.kind, target: t.target, bonusXp: t.bonusXp,
    bonusCoins: t.bonusCoins, status: 'active', periodStart: start, periodEnd: end, rewardClaimed: false, createdAt: now,
  }) as Quest);
}

/** Expiry: active quests whose period is over become expired; expired unclaimed custom quests leave memory. */
export function expireQuests(quests: Quest[], nowMs: number, now: string) {
  const expired: string[] = [];
  const out: Quest[] = [];
  for (const q of quests) {
    let x = q;
    if (q.status === 'active' && periodMs(q.periodEnd) < nowMs) {
      x = { ...q, status: 'expired' } as Quest;
      (x as Quest & { updatedAt?: string }).updatedAt = now;
      expired.push(q.id);
    }
    if (x.status === 'expired' && !x.rewardClaimed && x.kind === 'custom') continue;
    out.push(x);
  }
  return { quests: out, expired };
}

type ProgressState = Pick<AppData, 'tasks' | 'habits' | 'quests' | 'ledger'> & { settings: { dayStartHour: number } };

/** Quests with their progress; the same list object while the inputs and the minute stay the same. */
export function selectQuestsWithProgress(s: ProgressState, now?: Date): QuestWithProgress[] {
  if (now) return questsWithProgress(s.tasks, s.habits, s.quests, s.ledger, s.settings.dayStartHour, now.getTime());
  return questsMemo(s.tasks, s.habits, s.quests, s.ledger, s.settings.dayStartHour, Math.floor(Date.now() / 60_000) * 60_000);
}

const questsMemo = memoLast((tasks: Task[], habits: Habit[], quests: Quest[], ledger: LedgerEntry[], h: number, nowMs: number) =>
  questsWithProgress(tasks, habits, quests, ledger, h, nowMs));

// Ledger lists are never changed in place and mostly grow by appending to the last one, so the XP
// entries that count for earning quests are gathered once per list, and for a list that extends the
// last one (same entry objects in front, no reversal among the new ones) only the new entries are read
// and added in place: a list's figures are the first `count` of the shared arrays.
interface Earned { list: readonly LedgerEntry[]; at: number[]; xp: number[]; count: number }
let lastEarned: Earned | null = null;

function gather(entries: readonly LedgerEntry[], from: number, rev: Set<string>, at: number[], xp: number[]) {
  for (let i = from; i < entries.length; i++) {
    const e = entries[i];
    if (e.status !== 'paid' || !(e.xpDelta > 0) || rev.has(e.id)) continue;
    at.push(e.occurredAt ? Date.parse(e.occurredAt) : NaN);
    xp.push(e.xpDelta);
  }
}

function extendsLast(ledger: readonly LedgerEntry[], last: Earned): boolean {
  const n = last.list.length;
  if (ledger.length < n || last.at.length !== last.count) return false;
  for (let i = 0; i < n; i++) if (ledger[i] !== last.list[i]) return false;
  for (let i = n; i < ledger.length; i++) if (ledger[i].sourceType === 'reversal') return false;
  return true;
}

/** Paid, positive, unreversed XP entries of a ledger: their times and amounts. */
function earnedXp(ledger: readonly LedgerEntry[]): Earned {
  const last = lastEarned;
  if (last && last.list === ledger) return last;
  let at: number[];
  let xp: number[];
  if (last && extendsLast(ledger, last)) {
    ({ at, xp } = last);
    gather(ledger, last.list.length, new Set(), at, xp);
  } else {
    at = [];
    xp = [];
    gather(ledger, 0, reversedIds(ledger as LedgerEntry[]), at, xp);
  }
  lastEarned = { list: ledger, at, xp, count: at.length };
  return lastEarned;
}

// The due habits of a day and how many are checked in: habits keep their own records, which a task's
// completion leaves as they are, so the check-ins (two years of them per habit) are not read again for it.
const habitDays = new WeakMap<Habit[], Map<string, { due: number; checked: number }>>();
function habitsOnDay(habits: Habit[], day: string) {
  let days = habitDays.get(habits);
  if (!days) habitDays.set(habits, (days = new Map()));
  let r = days.get(day);
  if (!r) {
    const due = habits.filter((hb: Habit) => !hb.isArchived && hb.polarity === 'positive' && habitDueOnDay(hb, day));
    r = { due: due.length, checked: due.filter((hb) => (hb.checkIns ?? []).includes(day)).length };
    days.set(day, r);
  }
  return r;
}

// Each done record's completion time, read once per record.
const completedMs = perRecord((t: Task, _: null) => (t.status === 'done' && t.completedAt ? Date.parse(t.completedAt) : NaN));

function questsWithProgress(tasks: Task[], habits: Habit[], quests: Quest[], ledger: LedgerEntry[], dayStartHour: number, atMs: number): QuestWithProgress[] {
  const s = { tasks, habits, quests, ledger, settings: { dayStartHour } };
  const now = new Date(atMs);
  const h = s.settings.dayStartHour;
  const overdue = selectTaskSections(s).overdue.length;
  const nowMs = now.getTime();
  const today = todayKey(h);
  return s.quests.map((q) => {
    const start = periodMs(q.periodStart);
    const end = periodMs(q.periodEnd);
    const day = q.periodStart.slice(0, 10);
    let current = 0;
    let target = q.target;
    const inPeriod = (t: number) => t >= start && t < end;
    switch (q.kind) {
      case 'closeTasks':
        for (const ms of completedMs(s.tasks, null)) if (inPeriod(ms)) current++;
        break;
      case 'earnXp': {
        const { at, xp, count } = earnedXp(s.ledger);
        for (let i = 0; i < count; i++) if (inPeriod(at[i])) current += xp[i];
        break;
      }
      case 'checkAllHabits': {
        const { due, checked } = habitsOnDay(s.habits, day);
        if (due) {
          current = checked;
          target = due;
        }
        break;
      }
      case 'noOverdueWeek':
        current = today === addDaysKey(day, 6) && overdue === 0 ? 1 : 0;
        break;
      default:
        current = 0;
    }
    let status: string = q.status;
    if (q.status === 'active' && nowMs >= end) status = 'expired';
    else if (q.status === 'active' && current >= target) status = 'done';
    return { ...q, current, target, status } as QuestWithProgress;
  });
}

export function questActions(get: GetState, set: SetState, W: typeof import('./db').W): Pick<AppActions, 'claimQuest'> {
  return {
    claimQuest(id) {
      const s = get();
      const q = selectQuestsWithProgress(s, new Date()).find((x) => x.id === id);
      if (!q || (q.status as string) !== 'done' || q.rewardClaimed) return null;
      // Paid once, also when a hydration brought back an older unclaimed copy of the row.
      if (s.ledger.some((e) => e.sourceType === 'quest' && e.sourceId === id && e.status === 'paid')) return null;
      const now = nowIso();
      const entry = makeEntry({ sourceType: 'quest', sourceId: id, xpDelta: q.bonusXp, coinDelta: q.bonusCoins }, now) as LedgerEntry;
      set({
        quests: s.quests.map((x) => (x.id === id ? ({ ...x, rewardClaimed: true, updatedAt: now } as Quest) : x)),
        ledger: [...s.ledger, entry],
      });
      W.patch('quests', id, { rewardClaimed: true, updatedAt: now });
      W.insert('ledger', entry);
      return { xp: q.bonusXp, coins: q.bonusCoins };
    },
  };
}
