// The keyboard shortcut table, its parser and the matcher that turns key presses into shortcut ids.
// Pure apart from the handler registry at the end.
import { t, type Locale, type TextTable } from '@/i18n';
import { navItems } from './nav';
import { BOTTOM_LABELS, NAV_TEXT } from './texts';
import type { AppHref } from '@/routes';

export type ShortcutGroup = 'general' | 'go' | 'schedule' | 'fields';
export interface KeyStep {
  name: string;
  label: string;
  ignoreShift: boolean;
  letter?: string;
  keys: string[];
  codes: string[];
}
export interface ShortcutBinding {
  mod: boolean;
  shift: boolean;
  steps: KeyStep[];
}
export interface Shortcut {
  id: string;
  group: ShortcutGroup;
  keys: ShortcutBinding[];
  inInput: boolean;
  repeat: boolean;
  ownDialogOnly: boolean;
  local: boolean;
}

const SPECIAL: Record<string, Omit<KeyStep, 'name'>> = {
  '?': { label: '?', ignoreShift: true, keys: ['?'], codes: [] },
  '/': { label: '/', ignoreShift: false, keys: ['/'], codes: ['Slash'] },
  ',': { label: ',', ignoreShift: false, keys: [','], codes: ['Comma'] },
  '[': { label: '[', ignoreShift: false, keys: ['['], codes: ['BracketLeft'] },
  ']': { label: ']', ignoreShift: false, keys: [']'], codes: ['BracketRight'] },
  '=': { label: '=', ignoreShift: true, keys: ['='], codes: ['Equal'] },
  '-': { label: '-', ignoreShift: false, keys: ['-'], codes: ['Minus'] },
  plus: { label: '+', ignoreShift: true, keys: ['+'], codes: ['NumpadAdd'] },
  esc: { label: 'Esc', ignoreShift: false, keys: ['Escape'], codes: ['Escape'] },
  enter: { label: 'Enter', ignoreShift: false, keys: ['Enter'], codes: ['Enter'] },
};

function keyStep(name: string): KeyStep {
  if (/^[a-z]$/.test(name)) {
    const up = name.toUpperCase();
    return { name, label: up, ignoreShift: false, letter: name, keys: [name, up], codes: [`Key${up}`] };
  }
  if (/^[0-9]$/.test(name)) return { name, label: name, ignoreShift: true, keys: [name], codes: [`Digit${name}`] };
  const s = SPECIAL[name];
  if (!s) throw new Error(`Unknown shortcut key "${name}"`);
  return { name, ...s };
}

export function parseBinding(text: string): ShortcutBinding {
  if (text.includes(' ')) return { mod: false, shift: false, steps: text.split(' ').map(keyStep) };
  // "mod+=" and "mod+plus": the key is the last part; a lone "+" cannot occur (it is written "plus").
  const parts = text.split('+');
  const key = parts.pop()!;
  let mod = false;
  let shift = false;
  for (const m of parts) {
    if (m === 'mod') mod = true;
    else if (m === 'shift') shift = true;
    else throw new Error(`Unknown modifier "${m}"`);
  }
  return { mod, shift, steps: [keyStep(key)] };
}

type Flags = Partial<Pick<Shortcut, 'inInput' | 'repeat' | 'ownDialogOnly' | 'local'>>;
const def = (id: string, group: ShortcutGroup, keys: string[], flags: Flags = {}): Shortcut => ({
  id, group, keys: keys.map(parseBinding),
  inInput: !!flags.inInput, repeat: !!flags.repeat, ownDialogOnly: !!flags.ownDialogOnly, local: !!flags.local,
});

export const SHORTCUTS: readonly Shortcut[] = Object.freeze([
  def('sidebar', 'general', ['mod+b'], { inInput: true }),
  def('palette', 'general', ['mod+k'], { inInput: true }),
  def('help', 'general', ['?', 'mod+/'], { inInput: true, ownDialogOnly: true }),
  def('newItem', 'general', ['n']),
  def('zoomIn', 'general', ['mod+=', 'mod+plus'], { inInput: true, repeat: true }),
  def('zoomOut', 'general', ['mod+-'], { inInput: true, repeat: true }),
  def('zoomReset', 'general', ['mod+0'], { inInput: true }),
  def('toastAction', 'general', ['z']),
  def('goToday', 'go', ['g t']),
  def('goTasks', 'go', ['g k']),
  def('goSchedule', 'go', ['g c']),
  def('goHabits', 'go', ['g h']),
  def('goGoals', 'go', ['g g']),
  def('goRewards', 'go', ['g r']),
  def('goStats', 'go', ['g s']),
  def('goAgent', 'go', ['g a']),
  def('goSettings', 'go', ['g ,', 'mod+,']),
  def('schedulePrev', 'schedule', ['[', 'k']),
  def('scheduleNext', 'schedule', [']', 'j']),
  def('scheduleToday', 'schedule', ['t']),
  def('viewDay', 'schedule', ['d']),
  def('view3Day', 'schedule', ['3']),
  def('view4Day', 'schedule', ['4']),
  def('viewWeek', 'schedule', ['w']),
  def('viewMonth', 'schedule', ['m']),
  def('viewYear', 'schedule', ['y']),
  def('close', 'fields', ['esc'], { local: true }),
  def('confirm', 'fields', ['enter'], { local: true }),
  def('paletteCreate', 'fields', ['mod+enter'], { local: true }),
]);

export const GO_TARGET: Record<string, AppHref> = {
  goToday: '/today', goTasks: '/tasks', goSchedule: '/schedule', goHabits: '/habits', goGoals: '/goals',
  goRewards: '/rewards', goStats: '/stats', goAgent: '/agent', goSettings: '/settings',
};
export const VIEW_TARGET: Record<string, string> = {
  viewDay: 'day', view3Day: '3day', view4Day: '4day', viewWeek: 'week', viewMonth: 'month', viewYear: 'year',
};
export const SEQUENCE_TIMEOUT_MS = 1500;

export const shortcutById = (id: string) => SHORTCUTS.find((s) => s.id === id);

/** The one name of the Return/Enter key on each platform, in every locale. */
export const enterKeyName = (apple: boolean) => (apple ? 'Return' : 'Enter');

export function bindingParts(b: ShortcutBinding, apple: boolean): string[] {
  const mods = apple ? [b.shift && '⇧', b.mod && '⌘'] : [b.mod && 'Ctrl', b.shift && 'Shift'];
  const steps = b.steps.map((s) => (s.name === 'enter' ? enterKeyName(apple) : s.label));
  return [...(mods.filter(Boolean) as string[]), ...steps];
}

export function bindingText(b: ShortcutBinding, apple: boolean): string {
  const parts = bindingParts(b, apple);
  if (b.steps.length > 1) return parts.join(' ');
  return parts.join(apple ? '' : '+');
}

export const shortcutText = (id: string, apple: boolean) => {
  const s = shortcutById(id);
  return s ? bindingText(s.keys[0], apple) : '';
};
export function goShortcutText(route: string, apple: boolean): string | undefined {
  const id = Object.keys(GO_TARGET).find((k) => GO_TARGET[k] === route);
  return id ? shortcutText(id, apple) : undefined;
}

export function menuAccelerator(id: string): string | undefined {
  const b = shortcutById(id)?.keys.find((k) => k.mod && !k.shift && k.steps.length === 1);
  return b ? `CmdOrCtrl+${b.steps[0].letter ? b.steps[0].label : b.steps[0].keys[0]}` : undefined;
}

export const SHORTCUT_UI: TextTable<{
  title: string; settingsDesc: string; then: string; or: string; close: string; note: string;
  groups: Record<ShortcutGroup, string>; hintGo: string; hintSchedule: string;
  labels: Record<string, string>;
}> = {
  en: {
    title: 'Keyboard shortcuts', settingsDesc: 'Every key combination in one list', then: 'then', or: 'or', close: 'Close',
    note: 'Single keys are off while you type in a field or a dialog is open.',
    groups: { general: 'General', go: 'Go to a screen', schedule: 'Schedule', fields: 'Dialogs and fields' },
    hintGo: 'Press G, then a key', hintSchedule: 'On the Schedule screen',
    labels: {
      sidebar: 'Show or hide the sidebar', palette: 'Search and commands', help: 'Show keyboard shortcuts',
      newItem: 'New task (a goal, habit, reward or schedule block on its own screen)', zoomIn: 'Zoom in', zoomOut: 'Zoom out', zoomReset: 'Reset zoom',
      toastAction: 'Go to the Undo of the last notice',
      schedulePrev: 'Previous period', scheduleNext: 'Next period', scheduleToday: 'Jump to today', viewDay: 'Day view', view3Day: '3-day view',
      view4Day: '4-day view', viewWeek: 'Week view', viewMonth: 'Month view', viewYear: 'Year view', close: 'Close a dialog, menu or search',
      confirm: 'Add what you typed (quick add), confirm', paletteCreate: 'Create a task from the search text',
    },
  },
  ru: {
    title: 'Сочетания клавиш', settingsDesc: 'Все сочетания клавиш в одном списке', then: 'затем', or: 'или', close: 'Закрыть',
    note: 'Одиночные клавиши не работают, пока вы печатаете в поле или открыт диалог.',
    groups: { general: 'Общие', go: 'Переход к экрану', schedule: 'Расписание', fields: 'Диалоги и поля' },
    hintGo: 'Нажмите G, затем клавишу', hintSchedule: 'На экране «Расписание»',
    labels: {
      sidebar: 'Показать или скрыть боковую панель', palette: 'Поиск и команды', help: 'Показать сочетания клавиш',
      newItem: 'Новая задача (цель, привычка, награда или блок расписания на своём экране)', zoomIn: 'Увеличить', zoomOut: 'Уменьшить', zoomReset: 'Сбросить масштаб',
      toastAction: 'Перейти к «Отменить» в последнем уведомлении',
      schedulePrev: 'Предыдущий период', scheduleNext: 'Следующий период', scheduleToday: 'К сегодняшнему дню', viewDay: 'День', view3Day: '3 дня',
      view4Day: '4 дня', viewWeek: 'Неделя', viewMonth: 'Месяц', viewYear: 'Год', close: 'Закрыть диалог, меню или поиск',
      confirm: 'Добавить введённое (быстрое добавление), подтвердить', paletteCreate: 'Создать задачу из текста поиска',
    },
  },
  uk: {
    title: 'Комбінації клавіш', settingsDesc: 'Усі комбінації клавіш в одному списку', then: 'потім', or: 'або', close: 'Закрити',
    note: 'Одиночні клавіші вимкнені, поки ви друкуєте в полі або відкрито діалог.',
    groups: { general: 'Загальні', go: 'Перехід до екрана', schedule: 'Розклад', fields: 'Діалоги та поля' },
    hintGo: 'Натисніть G, потім клавішу', hintSchedule: 'На екрані «Розклад»',
    labels: {
      sidebar: 'Показати або сховати бічну панель', palette: 'Пошук і команди', help: 'Показати комбінації клавіш',
      newItem: 'Нове завдання (ціль, звичка, нагорода або блок розкладу на своєму екрані)', zoomIn: 'Збільшити', zoomOut: 'Зменшити', zoomReset: 'Скинути масштаб',
      toastAction: 'Перейти до «Скасувати» в останньому сповіщенні',
      schedulePrev: 'Попередній період', scheduleNext: 'Наступний період', scheduleToday: 'До сьогодні', viewDay: 'День', view3Day: '3 дні',
      view4Day: '4 дні', viewWeek: 'Тиждень', viewMonth: 'Місяць', viewYear: 'Рік', close: 'Закрити діалог, меню або пошук',
      confirm: 'Додати введене (швидке додавання), підтвердити', paletteCreate: 'Створити завдання з тексту пошуку',
    },
  },
  ro: {
    title: 'Comenzi rapide', settingsDesc: 'Toate combinațiile de taste într-o listă', then: 'apoi', or: 'sau', close: 'Închide',
    note: 'Tastele simple sunt oprite cât scrieți într-un câmp sau cât e deschis un dialog.',
    groups: { general: 'Generale', go: 'Mergi la un ecran', schedule: 'Program', fields: 'Dialoguri și câmpuri' },
    hintGo: 'Apăsați G, apoi o tastă', hintSchedule: 'Pe ecranul Program',
    labels: {
      sidebar: 'Arată sau ascunde bara laterală', palette: 'Căutare și comenzi', help: 'Arată comenzile rapide',
      newItem: 'Sarcină nouă (un obiectiv, obicei, recompensă sau bloc de program pe ecranul lor)', zoomIn: 'Mărește', zoomOut: 'Micșorează', zoomReset: 'Resetează zoomul',
      toastAction: 'Mergi la Anulează din ultima notificare',
      schedulePrev: 'Perioada anterioară', scheduleNext: 'Perioada următoare', scheduleToday: 'Salt la azi', viewDay: 'Zi', view3Day: '3 zile',
      view4Day: '4 zile', viewWeek: 'Săptămână', viewMonth: 'Lună', viewYear: 'An', close: 'Închide un dialog, meniu sau căutare',
      confirm: 'Adaugă ce ați scris (adăugare rapidă), confirmă', paletteCreate: 'Creează o sarcină din textul căutat',
    },
  },
  de: {
    title: 'Tastenkürzel', settingsDesc: 'Alle Tastenkombinationen in einer Liste', then: 'dann', or: 'oder', close: 'Schließen',
    note: 'Einzelne Tasten sind aus, solange du in einem Feld tippst oder ein Dialog offen ist.',
    groups: { general: 'Allgemein', go: 'Zu einem Bildschirm', schedule: 'Zeitplan', fields: 'Dialoge und Felder' },
    hintGo: 'G drücken, dann eine Taste', hintSchedule: 'Auf dem Zeitplan',
    labels: {
      sidebar: 'Seitenleiste ein- oder ausblenden', palette: 'Suche und Befehle', help: 'Tastenkürzel anzeigen',
      newItem: 'Neue Aufgabe (ein Ziel, eine Gewohnheit, Belohnung oder ein Zeitblock auf dem eigenen Bildschirm)', zoomIn: 'Vergrößern', zoomOut: 'Verkleinern', zoomReset: 'Zoom zurücksetzen',
      toastAction: 'Zu „Rückgängig“ der letzten Meldung',
      schedulePrev: 'Vorheriger Zeitraum', scheduleNext: 'Nächster Zeitraum', scheduleToday: 'Zu heute springen', viewDay: 'Tagesansicht', view3Day: '3-Tage-Ansicht',
      view4Day: '4-Tage-Ansicht', viewWeek: 'Wochenansicht', viewMonth: 'Monatsansicht', viewYear: 'Jahresansicht', close: 'Dialog, Menü oder Suche schließen',
      confirm: 'Eingabe hinzufügen (Schnelleingabe), bestätigen', paletteCreate: 'Aufgabe aus dem Suchtext erstellen',
    },
  },
  fr: {
    title: 'Raccourcis clavier', settingsDesc: 'Toutes les combinaisons de touches en une liste', then: 'puis', or: 'ou', close: 'Fermer',
    note: 'Les touches seules sont désactivées pendant la saisie dans un champ ou quand un dialogue est ouvert.',
    groups: { general: 'Général', go: 'Aller à un écran', schedule: 'Planning', fields: 'Dialogues et champs' },
    hintGo: 'Appuyez sur G, puis une touche', hintSchedule: "Sur l'écran Planning",
    labels: {
      sidebar: 'Afficher ou masquer la barre latérale', palette: 'Recherche et commandes', help: 'Afficher les raccourcis clavier',
      newItem: 'Nouvelle tâche (un objectif, une habitude, une récompense ou un bloc sur leur écran)', zoomIn: 'Zoom avant', zoomOut: 'Zoom arrière', zoomReset: 'Réinitialiser le zoom',
      toastAction: 'Aller à « Annuler » de la dernière notification',
      schedulePrev: 'Période précédente', scheduleNext: 'Période suivante', scheduleToday: "Aller à aujourd'hui", viewDay: 'Vue jour', view3Day: 'Vue 3 jours',
      view4Day: 'Vue 4 jours', viewWeek: 'Vue semaine', viewMonth: 'Vue mois', viewYear: 'Vue année', close: 'Fermer un dialogue, un menu ou la recherche',
      confirm: 'Ajouter la saisie (ajout rapide), confirmer', paletteCreate: 'Créer une tâche à partir du texte recherché',
    },
  },
  es: {
    title: 'Atajos de teclado', settingsDesc: 'Todas las combinaciones de teclas en una lista', then: 'luego', or: 'o', close: 'Cerrar',
    note: 'Las teclas sueltas no funcionan mientras escribes en un campo o hay un diálogo abierto.',
    groups: { general: 'General', go: 'Ir a una pantalla', schedule: 'Agenda', fields: 'Diálogos y campos' },
    hintGo: 'Pulsa G y luego una tecla', hintSchedule: 'En la pantalla Agenda',
    labels: {
      sidebar: 'Mostrar u ocultar la barra lateral', palette: 'Búsqueda y comandos', help: 'Mostrar atajos de teclado',
      newItem: 'Nueva tarea (un objetivo, hábito, recompensa o bloque en su propia pantalla)', zoomIn: 'Acercar', zoomOut: 'Alejar', zoomReset: 'Restablecer zoom',
      toastAction: 'Ir a «Deshacer» del último aviso',
      schedulePrev: 'Periodo anterior', scheduleNext: 'Periodo siguiente', scheduleToday: 'Ir a hoy', viewDay: 'Vista de día', view3Day: 'Vista de 3 días',
      view4Day: 'Vista de 4 días', viewWeek: 'Vista de semana', viewMonth: 'Vista de mes', viewYear: 'Vista de año', close: 'Cerrar un diálogo, menú o búsqueda',
      confirm: 'Añadir lo escrito (añadido rápido), confirmar', paletteCreate: 'Crear una tarea con el texto de búsqueda',
    },
  },
};

export function shortcutLabel(id: string, locale: Locale | string): string {
  const target = GO_TARGET[id];
  if (target) {
    const label = navItems(locale).find((i) => i.href === target)?.label ?? t(BOTTOM_LABELS, locale).settings;
    return t(NAV_TEXT, locale).goTo(label);
  }
  return t(SHORTCUT_UI, locale).labels[id] ?? id;
}

const NOT_TYPING_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image']);
export function isTypingTarget(el: unknown): boolean {
  const e = el as { isContentEditable?: boolean; tagName?: string; type?: string } | null;
  if (!e || typeof e !== 'object') return false;
  if (e.isContentEditable) return true;
  const tag = (e.tagName ?? '').toUpperCase();
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return tag === 'INPUT' && !NOT_TYPING_INPUTS.has((e.type ?? 'text').toLowerCase());
}

type Node_ = { closest?: (sel: string) => Node_ | null; querySelector?: (sel: string) => unknown; parentElement?: Node_ | null };
const LAYER = '[role="dialog"], [role="alertdialog"], [role="menu"], [role="listbox"]';

/**
 * The match context that the focused element adds: only a field being typed in counts as typing (a button
 * beside one, as the quick add's day chip, does not), and focus inside a dialog or menu that marks no modal
 * layer (the tour's bubble) counts as that layer being open, where single keys stay off.
 */
export function focusContext(el: unknown): { typing: boolean; layer: boolean; foreignLayer: boolean } {
  const e = el as Node_ | null;
  const typing = isTypingTarget(el);
  const layer = e?.closest?.(LAYER) ?? null;
  if (!layer) return { typing, layer: false, foreignLayer: false };
  // A list inside the shortcut system's own dialog (the palette's results) belongs to that dialog.
  for (let l: Node_ | null = layer; l; l = l.parentElement?.closest?.(LAYER) ?? null) {
    if (l.querySelector?.('[data-shortcuts-own]')) return { typing, layer: true, foreignLayer: false };
  }
  return { typing, layer: true, foreignLayer: true };
}

export interface KeyEventLike {
  key: string;
  code?: string;
  keyCode?: number;
  metaKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  shiftKey?: boolean;
  repeat?: boolean;
  isComposing?: boolean;
}
export interface MatchContext {
  typing: boolean;
  /** Any dialog or blocking layer is open. */
  modal: boolean;
  /** A dialog that is not the shortcut system's own, or a blocking layer. */
  foreignModal: boolean;
  /** The id whose own dialog is open ("help" while the sheet is up). */
  ownModal?: string | null;
}

const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Fn']);
const isNonLatinLetter = (key: string) =>
  [...key].length === 1 && /\p{L}/u.test(key) && !/^[A-Za-z\u00C0-\u024F\u1E00-\u1EFF]$/u.test(key);

function keyMatches(step: KeyStep, e: KeyEventLike): boolean {
  const nonLatin = isNonLatinLetter(e.key);
  if (step.letter) {
    if (nonLatin) return e.code === `Key${step.letter.toUpperCase()}`;
    return e.key.toLowerCase() === step.letter;
  }
  if (step.keys.includes(e.key)) return true;
  // On other scripts the physical key stands in; on Latin layouts it does not, so a key that sits
  // elsewhere there (the German "-" on the US "/") keeps its own meaning.
  return nonLatin && !!e.code && step.codes.includes(e.code);
}

function modsMatch(b: ShortcutBinding, step: KeyStep, e: KeyEventLike, apple: boolean): boolean {
  if (e.altKey) return false;
  const meta = !!e.metaKey;
  const ctrl = !!e.ctrlKey;
  if (b.mod) {
    if (apple ? !(meta && !ctrl) : !(ctrl && !meta)) return false;
  } else if (meta || ctrl) return false;
  return step.ignoreShift || !!e.shiftKey === b.shift;
}

export interface Matcher {
  reset(): void;
  handle(e: KeyEventLike, ctx: MatchContext): string | null;
}

export function createMatcher({
  apple,
  shortcuts = SHORTCUTS,
  isActive = () => true,
  now = () => Date.now(),
}: {
  apple: boolean;
  shortcuts?: readonly Shortcut[];
  isActive?: (id: string) => boolean;
  now?: () => number;
}): Matcher {
  let waiting: { candidates: { s: Shortcut; b: ShortcutBinding; at: number }[]; until: number } | null = null;

  function fresh(e: KeyEventLike, ctx: MatchContext): string | null {
    const candidates: { s: Shortcut; b: ShortcutBinding; at: number }[] = [];
    for (const s of shortcuts) {
      if (s.local || !isActive(s.id)) continue;
      for (const b of s.keys) {
        const step = b.steps[0];
        if (!modsMatch(b, step, e, apple) || !keyMatches(step, e)) continue;
        const single = b.steps.length === 1;
        if (e.repeat && !(b.mod && single)) continue;
        if (ctx.foreignModal && s.ownDialogOnly) continue;
        if (ctx.typing && !(b.mod && s.inInput)) continue;
        if (ctx.modal && !(b.mod || ctx.ownModal === s.id)) continue;
        if (single) {
          waiting = null;
          return s.id;
        }
        candidates.push({ s, b, at: 1 });
      }
    }
    waiting = candidates.length ? { candidates, until: now() + SEQUENCE_TIMEOUT_MS } : null;
    return null;
  }

  return {
    reset() {
      waiting = null;
    },
    handle(e, ctx) {
      if (e.isComposing || e.keyCode === 229 || MODIFIER_KEYS.has(e.key)) return null;
      if (waiting) {
        if (e.repeat) return null;
        const w = waiting;
        waiting = null;
        if (now() <= w.until && !e.metaKey && !e.ctrlKey) {
          if (ctx.typing || ctx.modal) return null;
          const next = w.candidates.filter(({ b, at }) => {
            const step = b.steps[at];
            return !e.altKey && (step.ignoreShift || !e.shiftKey) && keyMatches(step, e);
          });
          const done = next.find(({ b, at }) => at === b.steps.length - 1);
          if (done) return done.s.id;
          if (next.length) waiting = { candidates: next.map((c) => ({ ...c, at: c.at + 1 })), until: now() + SEQUENCE_TIMEOUT_MS };
          return null;
        }
      }
      return fresh(e, ctx);
    },
  };
}

/** The dialog part of the match context, from the page. */
export function readDialogState(doc: Document, helpOpen: boolean): Omit<MatchContext, 'typing'> {
  const blocking = doc.querySelector('[data-shortcuts-block]') !== null;
  const modals = Array.from(doc.querySelectorAll('[aria-modal="true"], dialog[open]'));
  return {
    modal: blocking || modals.length > 0,
    foreignModal: blocking || modals.some((m) => !m.querySelector('[data-shortcuts-own]')),
    ownModal: helpOpen ? 'help' : null,
  };
}

// Handlers registered by mounted components; the last registration of an id wins.
type Handler = () => void;
const registrations: { map: { current: Record<string, Handler | undefined> } }[] = [];

export function registerShortcutHandlers(map: { current: Record<string, Handler | undefined> }): () => void {
  const entry = { map };
  registrations.push(entry);
  return () => {
    const i = registrations.indexOf(entry);
    if (i >= 0) registrations.splice(i, 1);
  };
}

function handlerFor(id: string): Handler | undefined {
  for (let i = registrations.length - 1; i >= 0; i--) {
    const h = registrations[i].map.current[id];
    if (h) return h;
  }
  return undefined;
}
export const hasShortcutHandler = (id: string) => !!handlerFor(id);

export const DEDUPE_MS = 150;
let lastRun: { id: string; source: 'key' | 'menu'; at: number } | null = null;

export function runShortcut(id: string, source: 'key' | 'menu' = 'key', now: number = Date.now()): boolean {
  if (lastRun && lastRun.id === id && lastRun.source !== source && now - lastRun.at < DEDUPE_MS) return false;
  lastRun = { id, source, at: now };
  const h = handlerFor(id);
  h?.();
  return !!h;
}
export const resetShortcutRunsForTests = () => {
  lastRun = null;
};
