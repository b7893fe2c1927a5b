// The command palette's rows: matching tasks, habits and goals, then the fixed actions, then the
// row that creates a task from the search text. Pure.
import { t, type Locale, type TextTable } from '@/i18n';
import { DAY_FORMS } from '@/components/task/texts';
import { DIFFICULTY_LABELS, daysBetweenKeys, dayKeyOf, plural } from '@/rules';
import type { Goal, Habit, Task } from '@/rules/types';
import type { ShellIconName } from './icons/ShellIcon';
import { archiveItem, bottomItems, navItems } from './nav';
import { goShortcutText, shortcutText, SHORTCUT_UI } from './shortcuts';
import { NAV_TEXT } from './texts';
import type { AppHref } from '@/routes';

export type PaletteGroup = 'tasks' | 'habitsGoals' | 'actions';
export type PaletteAction = { kind: 'route'; href: AppHref } | { kind: 'help' } | { kind: 'create'; title: string };
export interface PaletteRow {
  key: string;
  group: PaletteGroup;
  title: string;
  meta?: string;
  due?: { text: string; overdue: boolean };
  xp?: number;
  check?: boolean;
  icon?: ShellIconName;
  keyHint?: string;
  shortcut?: string;
  highlight: boolean;
  action: PaletteAction;
}

interface PaletteTexts {
  placeholder: string;
  groups: Record<PaletteGroup, string>;
  habit: string;
  goal: string;
  streak: (n: number) => string;
  done: string;
  today: string;
  overdue: (n: number, unit: string) => string;
  newTask: string;
  createTask: (q: string) => string;
  /** The key hints under the list; `enter` is the platform's name of the Return/Enter key. */
  footer: (enter: string) => [string, string, string];
}

export const PALETTE_TEXT: TextTable<PaletteTexts> = {
  en: {
    placeholder: 'Search tasks, habits, goals...', groups: { tasks: 'Tasks', habitsGoals: 'Habits and goals', actions: 'Actions' },
    habit: 'Habit', goal: 'Goal', streak: (n) => `${n}-day streak`, done: 'Done', today: 'Today',
    overdue: (n, u) => `Overdue ${n} ${u}`, newTask: 'New task',
    createTask: (q) => `Create task "${q}"`, footer: (enter) => ['↑↓ to navigate', `${enter} to open`, 'esc to close'],
  },
  ru: {
    placeholder: 'Поиск задач, привычек, целей...', groups: { tasks: 'Задачи', habitsGoals: 'Привычки и цели', actions: 'Действия' },
    habit: 'Привычка', goal: 'Цель', streak: (n) => `Серия: ${n} ${plural(n, 'ru', DAY_FORMS)}`, done: 'Готово', today: 'Сегодня',
    overdue: (n, u) => `Просрочено на ${n} ${u}`, newTask: 'Новая задача',
    createTask: (q) => `Создать задачу «${q}»`, footer: (enter) => ['↑↓ — выбор', `${enter} — открыть`, 'esc — закрыть'],
  },
  uk: {
    placeholder: 'Пошук завдань, звичок, цілей...', groups: { tasks: 'Завдання', habitsGoals: 'Звички та цілі', actions: 'Дії' },
    habit: 'Звичка', goal: 'Ціль', streak: (n) => `Серія: ${n} ${plural(n, 'uk', DAY_FORMS)}`, done: 'Виконано', today: 'Сьогодні',
    overdue: (n, u) => `Прострочено на ${n} ${u}`, newTask: 'Нове завдання',
    createTask: (q) => `Створити завдання «${q}»`, footer: (enter) => ['↑↓ — вибір', `${enter} — відкрити`, 'esc — закрити'],
  },
  ro: {
    placeholder: 'Caută sarcini, obiceiuri, obiective...', groups: { tasks: 'Sarcini', habitsGoals: 'Obiceiuri și obiective', actions: 'Acțiuni' },
    habit: 'Obicei', goal: 'Obiectiv', streak: (n) => `serie de ${n} ${plural(n, 'ro', DAY_FORMS)}`, done: 'Gata', today: 'Azi',
    overdue: (n, u) => `Întârziat ${n} ${u}`, newTask: 'Sarcină nouă',
    createTask: (q) => `Creează sarcina „${q}”`, footer: (enter) => ['↑↓ pentru navigare', `${enter} pentru deschidere`, 'esc pentru închidere'],
  },
  de: {
    placeholder: 'Aufgaben, Gewohnheiten, Ziele suchen...', groups: { tasks: 'Aufgaben', habitsGoals: 'Gewohnheiten und Ziele', actions: 'Aktionen' },
    habit: 'Gewohnheit', goal: 'Ziel', streak: (n) => `${n} ${plural(n, 'de', DAY_FORMS)} in Folge`, done: 'Erledigt', today: 'Heute',
    overdue: (n, u) => `${n} ${u} überfällig`, newTask: 'Neue Aufgabe',
    createTask: (q) => `Aufgabe »${q}« erstellen`, footer: (enter) => ['↑↓ zum Navigieren', `${enter} zum Öffnen`, 'esc zum Schließen'],
  },
  fr: {
    placeholder: 'Rechercher tâches, habitudes, objectifs...', groups: { tasks: 'Tâches', habitsGoals: 'Habitudes et objectifs', actions: 'Actions' },
    habit: 'Habitude', goal: 'Objectif', streak: (n) => `série de ${n} ${plural(n, 'fr', DAY_FORMS)}`, done: 'Terminée', today: "Aujourd'hui",
    overdue: (n, u) => `En retard de ${n} ${u}`, newTask: 'Nouvelle tâche',
    createTask: (q) => `Créer la tâche « ${q} »`, footer: (enter) => ['↑↓ pour naviguer', `${enter} pour ouvrir`, 'esc pour fermer'],
  },
  es: {
    placeholder: 'Buscar tareas, hábitos, objetivos...', groups: { tasks: 'Tareas', habitsGoals: 'Hábitos y objetivos', actions: 'Acciones' },
    habit: 'Hábito', goal: 'Objetivo', streak: (n) => `racha de ${n} ${plural(n, 'es', DAY_FORMS)}`, done: 'Hecha', today: 'Hoy',
    overdue: (n, u) => `Vencida hace ${n} ${u}`, newTask: 'Nueva tarea',
    createTask: (q) => `Crear la tarea «${q}»`, footer: (enter) => ['↑↓ para moverte', `${enter} para abrir`, 'esc para cerrar'],
  },
};

const LIMIT = 5;

export interface PaletteInput {
  query: string;
  locale: Locale;
  tasks: readonly Task[];
  habits: readonly Habit[];
  goals: readonly Goal[];
  today: string;
  dayStartHour: number;
  apple: boolean;
}

export function paletteRows({ query, locale, tasks, habits, goals, today, dayStartHour, apple }: PaletteInput): PaletteRow[] {
  const tx = t(PALETTE_TEXT, locale);
  const q = query.trim();
  const needle = q.toLowerCase();
  const matches = (title: string) => title.toLowerCase().includes(needle);
  const rows: PaletteRow[] = [];
  if (needle) {
    const found = tasks.filter((x) => x.status !== 'archived' && !x.parentTaskId && matches(x.title));
    const ordered = [...found.filter((x) => x.status !== 'done'), ...found.filter((x) => x.status === 'done')].slice(0, LIMIT);
    for (const task of ordered) {
      const done = task.status === 'done';
      let due: PaletteRow['due'];
      if (!done && task.deadline) {
        const days = daysBetweenKeys(dayKeyOf(task.deadline, dayStartHour), today);
        if (days === 0) due = { text: tx.today, overdue: false };
        else if (days > 0) due = { text: tx.overdue(days, plural(days, locale, DAY_FORMS)), overdue: true };
      }
      rows.push({
        key: `task:${task.id}`, group: 'tasks', title: task.title, check: done, highlight: true,
        meta: done ? tx.done : t(DIFFICULTY_LABELS, locale)[task.difficulty] ?? task.difficulty,
        xp: done ? undefined : task.xp, due, action: { kind: 'route', href: `/tasks/${task.id}` },
      });
    }
    const hg: PaletteRow[] = [];
    for (const h of habits) {
      if (h.isArchived || !matches(h.title)) continue;
      hg.push({
        key: `habit:${h.id}`, group: 'habitsGoals', title: h.title, icon: 'autorenew', highlight: true,
        meta: h.currentStreak > 0 ? `${tx.habit} \u00b7 ${tx.streak(h.currentStreak)}` : tx.habit,
        action: { kind: 'route', href: `/habits/${h.id}` },
      });
    }
    for (const g of goals) {
      if (g.status === 'archived' || !matches(g.title)) continue;
      hg.push({ key: `goal:${g.id}`, group: 'habitsGoals', title: g.title, icon: 'my_location', meta: tx.goal, highlight: true, action: { kind: 'route', href: `/goals/${g.id}` } });
    }
    rows.push(...hg.slice(0, LIMIT));
  }
  const screens = [...navItems(locale), archiveItem(locale), bottomItems(locale)[0]];
  const go = (label: string) => t(NAV_TEXT_GO, locale)(label);
  const actions: PaletteRow[] = [
    ...screens.map((i) => ({
      key: `go:${i.href}`, group: 'actions' as const, title: go(i.label), icon: i.symbol.web, highlight: false,
      keyHint: goShortcutText(i.href, apple), action: { kind: 'route' as const, href: i.href },
    })),
    { key: 'new-task', group: 'actions', title: tx.newTask, icon: 'add', highlight: false, action: { kind: 'route', href: '/tasks/new' } },
    { key: 'help', group: 'actions', title: t(SHORTCUT_UI, locale).title, icon: 'keyboard', highlight: false, keyHint: shortcutText('help', apple), action: { kind: 'help' } },
  ];
  rows.push(...actions.filter((a) => matches(a.title)));
  if (q) {
    rows.push({
      key: 'create', group: 'actions', title: tx.createTask(q), icon: 'add', highlight: false,
      shortcut: shortcutText('paletteCreate', apple), action: { kind: 'create', title: q },
    });
  }
  return rows;
}

const NAV_TEXT_GO: TextTable<(label: string) => string> = Object.fromEntries(
  Object.entries(NAV_TEXT).map(([k, v]) => [k, v.goTo]),
) as TextTable<(label: string) => string>;
