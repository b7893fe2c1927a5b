// Texts of the habit screens, in all seven locales. {name} marks a value filled in; {unit} is the counted
// word where a locale picks it by the number (locales with one fixed word write it into the text).
import { fill, t, type TextTable } from '@/i18n';
import { plural, pluralOf, pluralRo, type OfForms, type Locale, type PluralForms } from '@/rules';
import { DAY_FORMS } from '@/components/task/texts';
import { COIN_FORMS } from '@/screens/today/texts';

export { fill };
export { DAY_FORMS };

const TIMES_FORMS: PluralForms = {
  en: ['time', 'times'], ru: ['раз', 'раза', 'раз'], uk: ['раз', 'рази', 'разів'], de: ['Mal', 'Mal'], es: ['vez', 'veces'],
};
const CHECKIN_FORMS: PluralForms = {
  en: ['check-in', 'check-ins'], ru: ['отметка', 'отметки', 'отметок'], uk: ['відмітка', 'відмітки', 'відміток'],
  ro: ['bifare', 'bifări'], de: ['Check-in', 'Check-ins'], fr: ['validation', 'validations'], es: ['registro', 'registros'],
};

/** The coin word after n, by the number (Romanian by its own rule). */
export function coinUnit(n: number, locale: Locale): string {
  if (locale === 'ro') return pluralRo(n, 'monedă', 'monede');
  return plural(n, locale, COIN_FORMS);
}
/** The word for "times" in "{n} times a week" where the locale picks it by n. */
export function timesUnit(n: number, locale: Locale): string {
  if (locale === 'ro') return pluralRo(n, 'dată', 'ori');
  return plural(n, locale, TIMES_FORMS);
}
export const dayUnit = (n: number, locale: Locale) => plural(n, locale, DAY_FORMS);
export const checkInUnit = (n: number, locale: Locale) => plural(n, locale, CHECKIN_FORMS);
const DAY_OF: OfForms = { ru: ['дня', 'дней'], uk: ['дня', 'днів'], de: ['Tag', 'Tagen'] };
const CHECKIN_OF: OfForms = { ru: ['отметки', 'отметок'], uk: ['відмітки', 'відміток'] };
/** The nouns after "of {target}" ("3 of 7 days"): the genitive in ru and uk, the dative in de. */
export const dayOfUnit = (n: number, locale: Locale) => pluralOf(n, locale, DAY_FORMS, DAY_OF);
export const checkInOfUnit = (n: number, locale: Locale) => pluralOf(n, locale, CHECKIN_FORMS, CHECKIN_OF);

// ---- shared by list, detail and form ----
const COMMON_EN = {
  positive: 'Positive', negative: 'Negative', daily: 'every day', weekdays: 'on weekdays', xPerWeek: '{n} {unit} a week',
  streakDays: '{n} {unit}', slipCost: '-{n} {unit} for a slip', markSlip: 'Mark a slip', checkedIn: '{xp}, streak {streak}',
  checkInUndone: 'Check-in undone', uncheckSpent: 'Its coins are already spent: the check-in stays', slipped: '-{n} {unit}',
  slipUndone: 'Slip undone, coins returned', nothingCharged: "Nothing charged: the balance is at zero or today's penalty limit is used up",
};
export type CommonTexts = typeof COMMON_EN;
export const COMMON_TEXT: TextTable<CommonTexts> = {
  en: COMMON_EN,
  ru: {
    positive: 'Полезная', negative: 'Вредная', daily: 'каждый день', weekdays: 'по будням', xPerWeek: '{n} {unit} в неделю',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} за срыв', markSlip: 'Отметить срыв', checkedIn: '{xp}, серия {streak}',
    checkInUndone: 'Отметка отменена', uncheckSpent: 'Монеты за эту отметку уже потрачены: отметка остаётся', slipped: '-{n} {unit}',
    slipUndone: 'Срыв отменён, монеты возвращены', nothingCharged: 'Ничего не списано: баланс на нуле или дневной лимит штрафов исчерпан',
  },
  uk: {
    positive: 'Корисна', negative: 'Шкідлива', daily: 'щодня', weekdays: 'у будні', xPerWeek: '{n} {unit} на тиждень',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} за зрив', markSlip: 'Позначити зрив', checkedIn: '{xp}, серія {streak}',
    checkInUndone: 'Відмітку скасовано', uncheckSpent: 'Монети за цю відмітку вже витрачено: відмітка залишається', slipped: '-{n} {unit}',
    slipUndone: 'Зрив скасовано, монети повернуто', nothingCharged: 'Нічого не списано: баланс на нулі або денний ліміт штрафів вичерпано',
  },
  ro: {
    positive: 'Pozitiv', negative: 'Negativ', daily: 'în fiecare zi', weekdays: 'în zilele lucrătoare', xPerWeek: '{n} {unit} pe săptămână',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} pentru o abatere', markSlip: 'Marchează o abatere', checkedIn: '{xp}, serie {streak}',
    checkInUndone: 'Bifare anulată', uncheckSpent: 'Monedele acestei bifări sunt deja cheltuite: bifarea rămâne', slipped: '-{n} {unit}',
    slipUndone: 'Abatere anulată, monede returnate', nothingCharged: 'Nimic taxat: soldul este zero sau limita de penalizări de azi este atinsă',
  },
  de: {
    positive: 'Positiv', negative: 'Negativ', daily: 'jeden Tag', weekdays: 'an Werktagen', xPerWeek: '{n} {unit} pro Woche',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} pro Ausrutscher', markSlip: 'Ausrutscher eintragen', checkedIn: '{xp}, Serie {streak}',
    checkInUndone: 'Check-in zurückgenommen', uncheckSpent: 'Die Münzen dieses Check-ins sind schon ausgegeben: der Check-in bleibt', slipped: '-{n} {unit}',
    slipUndone: 'Ausrutscher zurückgenommen, Münzen erstattet', nothingCharged: 'Nichts abgezogen: das Guthaben ist null oder das heutige Strafenlimit ist erreicht',
  },
  fr: {
    positive: 'Positive', negative: 'Négative', daily: 'chaque jour', weekdays: 'en semaine', xPerWeek: '{n} fois par semaine',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} par écart', markSlip: 'Noter un écart', checkedIn: '{xp}, série {streak}',
    checkInUndone: 'Validation annulée', uncheckSpent: 'Les pièces de cette validation sont déjà dépensées : la validation reste', slipped: '-{n} {unit}',
    slipUndone: 'Écart annulé, pièces rendues', nothingCharged: 'Rien de prélevé : le solde est à zéro ou la limite de pénalités du jour est atteinte',
  },
  es: {
    positive: 'Positivo', negative: 'Negativo', daily: 'cada día', weekdays: 'entre semana', xPerWeek: '{n} {unit} por semana',
    streakDays: '{n} {unit}', slipCost: '-{n} {unit} por recaída', markSlip: 'Marcar una recaída', checkedIn: '{xp}, racha {streak}',
    checkInUndone: 'Registro deshecho', uncheckSpent: 'Las monedas de este registro ya se gastaron: el registro se queda', slipped: '-{n} {unit}',
    slipUndone: 'Recaída deshecha, monedas devueltas', nothingCharged: 'Nada cobrado: el saldo está en cero o el límite de penalizaciones de hoy se agotó',
  },
};

/** A slip's cost on the habit's row and page, and the toast after a slip. */
export const slipCostText = (habit: { coinPenalty: number }, locale: Locale) =>
  fill(t(COMMON_TEXT, locale).slipCost, { n: habit.coinPenalty, unit: coinUnit(habit.coinPenalty, locale) });
export const slippedText = (coins: number, locale: Locale) => fill(t(COMMON_TEXT, locale).slipped, { n: coins, unit: coinUnit(coins, locale) });

// ---- habit list ----
const LIST_EN = {
  title: 'Habits', newHabit: 'New habit', emptyTitle: 'No habits yet',
  emptySubtitle: "A habit is an endless repeating action. It feeds a sphere and your stats, not a goal's progress",
  doneToday: 'Done today {done} of {due}', record: 'Record: {n}', saverReady: 'Streak saver ready', last30: 'Last 30 days',
};
export const LIST_TEXT: TextTable<typeof LIST_EN> = {
  en: LIST_EN,
  ru: {
    title: 'Привычки', newHabit: 'Новая привычка', emptyTitle: 'Пока нет привычек',
    emptySubtitle: 'Привычка — бесконечно повторяемое действие. Она питает сферу и статистику, а не прогресс цели',
    doneToday: 'Сделано сегодня {done} из {due}', record: 'Рекорд: {n}', saverReady: 'Спасатель серии готов', last30: 'Последние 30 дней',
  },
  uk: {
    title: 'Звички', newHabit: 'Нова звичка', emptyTitle: 'Поки немає звичок',
    emptySubtitle: 'Звичка — нескінченно повторювана дія. Вона живить сферу і статистику, а не прогрес цілі',
    doneToday: 'Зроблено сьогодні {done} з {due}', record: 'Рекорд: {n}', saverReady: 'Рятівник серії готовий', last30: 'Останні 30 днів',
  },
  ro: {
    title: 'Obiceiuri', newHabit: 'Obicei nou', emptyTitle: 'Niciun obicei încă',
    emptySubtitle: 'Un obicei este o acțiune repetată la nesfârșit. Hrănește o sferă și statisticile tale, nu progresul unui obiectiv',
    doneToday: 'Făcute azi {done} din {due}', record: 'Record: {n}', saverReady: 'Salvarea seriei e pregătită', last30: 'Ultimele 30 de zile',
  },
  de: {
    title: 'Gewohnheiten', newHabit: 'Neue Gewohnheit', emptyTitle: 'Noch keine Gewohnheiten',
    emptySubtitle: 'Eine Gewohnheit ist eine endlos wiederholte Handlung. Sie speist einen Bereich und deine Statistik, nicht den Fortschritt eines Ziels',
    doneToday: 'Heute erledigt {done} von {due}', record: 'Rekord: {n}', saverReady: 'Serienretter bereit', last30: 'Letzte 30 Tage',
  },
  fr: {
    title: 'Habitudes', newHabit: 'Nouvelle habitude', emptyTitle: 'Pas encore d’habitudes',
    emptySubtitle: 'Une habitude est une action répétée sans fin. Elle nourrit une sphère et vos statistiques, pas la progression d’un objectif',
    doneToday: 'Fait aujourd’hui {done} sur {due}', record: 'Record : {n}', saverReady: 'Sauveur de série prêt', last30: '30 derniers jours',
  },
  es: {
    title: 'Hábitos', newHabit: 'Nuevo hábito', emptyTitle: 'Aún no hay hábitos',
    emptySubtitle: 'Un hábito es una acción que se repite sin fin. Alimenta una esfera y tus estadísticas, no el progreso de un objetivo',
    doneToday: 'Hecho hoy {done} de {due}', record: 'Récord: {n}', saverReady: 'Salvavidas de racha listo', last30: 'Últimos 30 días',
  },
};

// ---- habit detail ----
const DETAIL_EN = {
  barTitle: 'Habit', notFound: 'Habit not found', edit: 'Edit habit', type: 'Type', sphere: 'Sphere', cadence: 'Cadence', reward: 'Reward',
  perCheckIn: 'per check-in', penalty: 'Penalty', streaks: 'Streaks', currentStreak: 'Current streak', bestStreak: 'Best streak',
  freeze: 'Freeze this month', freezeWeek: 'Covers one short week by itself', freezeDay: 'Covers one missed day by itself',
  last30: 'Last 30 days', doneOfCheckIns: '{done} of {target} {unit}', doneOfDays: '{done} of {target} {unit}',
  doneUndo: 'Done today · tap to undo', checkIn: 'Check in', delete: 'Delete habit', deleteTitle: 'Delete this habit?',
  deleteText: 'This cannot be undone', cancel: 'Cancel', confirmDelete: 'Delete',
};
export const DETAIL_TEXT: TextTable<typeof DETAIL_EN> = {
  en: DETAIL_EN,
  ru: {
    barTitle: 'Привычка', notFound: 'Привычка не найдена', edit: 'Изменить привычку', type: 'Тип', sphere: 'Сфера', cadence: 'Частота', reward: 'Награда',
    perCheckIn: 'за отметку', penalty: 'Штраф', streaks: 'Серии', currentStreak: 'Текущая серия', bestStreak: 'Лучшая серия',
    freeze: 'Заморозка в этом месяце', freezeWeek: 'Сама покрывает одну неполную неделю', freezeDay: 'Сама покрывает один пропущенный день',
    last30: 'Последние 30 дней', doneOfCheckIns: '{done} из {target} {unit}', doneOfDays: '{done} из {target} {unit}',
    doneUndo: 'Сделано сегодня · нажмите, чтобы отменить', checkIn: 'Отметить', delete: 'Удалить привычку', deleteTitle: 'Удалить эту привычку?',
    deleteText: 'Это нельзя отменить', cancel: 'Отмена', confirmDelete: 'Удалить',
  },
  uk: {
    barTitle: 'Звичка', notFound: 'Звичку не знайдено', edit: 'Змінити звичку', type: 'Тип', sphere: 'Сфера', cadence: 'Частота', reward: 'Нагорода',
    perCheckIn: 'за відмітку', penalty: 'Штраф', streaks: 'Серії', currentStreak: 'Поточна серія', bestStreak: 'Найкраща серія',
    freeze: 'Заморожування цього місяця', freezeWeek: 'Саме покриває один неповний тиждень', freezeDay: 'Саме покриває один пропущений день',
    last30: 'Останні 30 днів', doneOfCheckIns: '{done} з {target} {unit}', doneOfDays: '{done} з {target} {unit}',
    doneUndo: 'Зроблено сьогодні · натисніть, щоб скасувати', checkIn: 'Відмітити', delete: 'Видалити звичку', deleteTitle: 'Видалити цю звичку?',
    deleteText: 'Це не можна скасувати', cancel: 'Скасувати', confirmDelete: 'Видалити',
  },
  ro: {
    barTitle: 'Obicei', notFound: 'Obiceiul nu a fost găsit', edit: 'Editează obiceiul', type: 'Tip', sphere: 'Sferă', cadence: 'Frecvență', reward: 'Recompensă',
    perCheckIn: 'pe bifare', penalty: 'Penalizare', streaks: 'Serii', currentStreak: 'Seria curentă', bestStreak: 'Cea mai bună serie',
    freeze: 'Înghețare luna aceasta', freezeWeek: 'Acoperă singură o săptămână incompletă', freezeDay: 'Acoperă singură o zi ratată',
    last30: 'Ultimele 30 de zile', doneOfCheckIns: '{done} din {target} {unit}', doneOfDays: '{done} din {target} {unit}',
    doneUndo: 'Făcut azi · apasă pentru a anula', checkIn: 'Bifează', delete: 'Șterge obiceiul', deleteTitle: 'Ștergi acest obicei?',
    deleteText: 'Acțiunea nu poate fi anulată', cancel: 'Anulează', confirmDelete: 'Șterge',
  },
  de: {
    barTitle: 'Gewohnheit', notFound: 'Gewohnheit nicht gefunden', edit: 'Gewohnheit bearbeiten', type: 'Art', sphere: 'Bereich', cadence: 'Rhythmus', reward: 'Belohnung',
    perCheckIn: 'pro Check-in', penalty: 'Strafe', streaks: 'Serien', currentStreak: 'Aktuelle Serie', bestStreak: 'Beste Serie',
    freeze: 'Freeze diesen Monat', freezeWeek: 'Überbrückt von selbst eine zu kurze Woche', freezeDay: 'Überbrückt von selbst einen verpassten Tag',
    last30: 'Letzte 30 Tage', doneOfCheckIns: '{done} von {target} {unit}', doneOfDays: '{done} von {target} {unit}',
    doneUndo: 'Heute erledigt · tippen zum Zurücknehmen', checkIn: 'Einchecken', delete: 'Gewohnheit löschen', deleteTitle: 'Diese Gewohnheit löschen?',
    deleteText: 'Das lässt sich nicht rückgängig machen', cancel: 'Abbrechen', confirmDelete: 'Löschen',
  },
  fr: {
    barTitle: 'Habitude', notFound: 'Habitude introuvable', edit: 'Modifier l’habitude', type: 'Type', sphere: 'Sphère', cadence: 'Rythme', reward: 'Récompense',
    perCheckIn: 'par validation', penalty: 'Pénalité', streaks: 'Séries', currentStreak: 'Série actuelle', bestStreak: 'Meilleure série',
    freeze: 'Gel ce mois-ci', freezeWeek: 'Couvre seul une semaine incomplète', freezeDay: 'Couvre seul un jour manqué',
    last30: '30 derniers jours', doneOfCheckIns: '{done} sur {target} {unit}', doneOfDays: '{done} sur {target} {unit}',
    doneUndo: 'Fait aujourd’hui · touchez pour annuler', checkIn: 'Valider', delete: 'Supprimer l’habitude', deleteTitle: 'Supprimer cette habitude ?',
    deleteText: 'Cette action est irréversible', cancel: 'Annuler', confirmDelete: 'Supprimer',
  },
  es: {
    barTitle: 'Hábito', notFound: 'Hábito no encontrado', edit: 'Editar hábito', type: 'Tipo', sphere: 'Esfera', cadence: 'Frecuencia', reward: 'Recompensa',
    perCheckIn: 'por registro', penalty: 'Penalización', streaks: 'Rachas', currentStreak: 'Racha actual', bestStreak: 'Mejor racha',
    freeze: 'Congelación este mes', freezeWeek: 'Cubre sola una semana incompleta', freezeDay: 'Cubre sola un día perdido',
    last30: 'Últimos 30 días', doneOfCheckIns: '{done} de {target} {unit}', doneOfDays: '{done} de {target} {unit}',
    doneUndo: 'Hecho hoy · toca para deshacer', checkIn: 'Registrar', delete: 'Eliminar hábito', deleteTitle: '¿Eliminar este hábito?',
    deleteText: 'Esto no se puede deshacer', cancel: 'Cancelar', confirmDelete: 'Eliminar',
  },
};

// ---- habit form ----
const FORM_EN = {
  newHabit: 'New habit', editHabit: 'Edit habit', name: 'Name', namePlaceholder: 'Read for 20 minutes', description: 'Description',
  descriptionPlaceholder: 'Why this habit, what counts as done', sphere: 'Sphere', type: 'Type', polarity: 'Polarity', howOften: 'How often',
  cadence: 'Cadence', everyDay: 'Every day', weekdaysPill: 'Weekdays', nPerWeek: 'N per week', customDays: 'Custom days',
  xp: 'XP per check-in', xpHint: 'Usually 3-10', penalty: 'Penalty, coins', penaltyHint: 'Deducts coins, not XP',
  cancel: 'Cancel', create: 'Create', save: 'Save', pickSphere: 'Choose a sphere first: a habit is filed under one',
  nameRequired: 'Give the habit a name', noDays: 'Choose at least one day',
  notWhole: 'A whole number of 0 or more, digits only', tooLarge: 'At most 1,000,000',
  discardTitle: 'Discard this habit?', discardText: 'What you entered will be lost. Are you sure you want to discard it?',
  keepEditing: 'Keep editing', discard: 'Discard',
};
export type FormTexts = typeof FORM_EN;
export const FORM_TEXT: TextTable<FormTexts> = {
  en: FORM_EN,
  ru: {
    newHabit: 'Новая привычка', editHabit: 'Изменить привычку', name: 'Название', namePlaceholder: 'Читать 20 минут', description: 'Описание',
    descriptionPlaceholder: 'Зачем эта привычка, что считается выполнением', sphere: 'Сфера', type: 'Тип', polarity: 'Полярность', howOften: 'Как часто',
    cadence: 'Частота', everyDay: 'Каждый день', weekdaysPill: 'Будни', nPerWeek: 'N раз в неделю', customDays: 'Свои дни',
    xp: 'XP за отметку', xpHint: 'Обычно 3-10', penalty: 'Штраф, монеты', penaltyHint: 'Списывает монеты, не XP',
    cancel: 'Отмена', create: 'Создать', save: 'Сохранить', pickSphere: 'Сначала выберите сферу: привычка относится к одной из них',
    nameRequired: 'Дайте привычке название', noDays: 'Выберите хотя бы один день',
    notWhole: 'Целое число от 0, только цифры', tooLarge: 'Не больше 1 000 000',
    discardTitle: 'Отказаться от привычки?', discardText: 'Введённое будет потеряно. Точно отказаться?',
    keepEditing: 'Продолжить', discard: 'Отказаться',
  },
  uk: {
    newHabit: 'Нова звичка', editHabit: 'Змінити звичку', name: 'Назва', namePlaceholder: 'Читати 20 хвилин', description: 'Опис',
    descriptionPlaceholder: 'Навіщо ця звичка, що вважається виконанням', sphere: 'Сфера', type: 'Тип', polarity: 'Полярність', howOften: 'Як часто',
    cadence: 'Частота', everyDay: 'Щодня', weekdaysPill: 'Будні', nPerWeek: 'N разів на тиждень', customDays: 'Свої дні',
    xp: 'XP за відмітку', xpHint: 'Зазвичай 3-10', penalty: 'Штраф, монети', penaltyHint: 'Списує монети, не XP',
    cancel: 'Скасувати', create: 'Створити', save: 'Зберегти', pickSphere: 'Спершу виберіть сферу: звичка належить до однієї з них',
    nameRequired: 'Дайте звичці назву', noDays: 'Виберіть хоча б один день',
    notWhole: 'Ціле число від 0, лише цифри', tooLarge: 'Не більше 1 000 000',
    discardTitle: 'Відмовитися від звички?', discardText: 'Введене буде втрачено. Точно відмовитися?',
    keepEditing: 'Продовжити', discard: 'Відмовитися',
  },
  ro: {
    newHabit: 'Obicei nou', editHabit: 'Editează obiceiul', name: 'Nume', namePlaceholder: 'Citește 20 de minute', description: 'Descriere',
    descriptionPlaceholder: 'De ce acest obicei, ce înseamnă făcut', sphere: 'Sferă', type: 'Tip', polarity: 'Polaritate', howOften: 'Cât de des',
    cadence: 'Frecvență', everyDay: 'Zilnic', weekdaysPill: 'Zile lucrătoare', nPerWeek: 'N pe săptămână', customDays: 'Zile alese',
    xp: 'XP pe bifare', xpHint: 'De obicei 3-10', penalty: 'Penalizare, monede', penaltyHint: 'Scade monede, nu XP',
    cancel: 'Anulează', create: 'Creează', save: 'Salvează', pickSphere: 'Alege mai întâi o sferă: un obicei aparține uneia',
    nameRequired: 'Dă un nume obiceiului', noDays: 'Alege cel puțin o zi',
    notWhole: 'Un număr întreg de la 0, doar cifre', tooLarge: 'Cel mult 1.000.000',
    discardTitle: 'Renunți la acest obicei?', discardText: 'Ce ai introdus se va pierde. Sigur vrei să renunți?',
    keepEditing: 'Continuă editarea', discard: 'Renunță',
  },
  de: {
    newHabit: 'Neue Gewohnheit', editHabit: 'Gewohnheit bearbeiten', name: 'Name', namePlaceholder: '20 Minuten lesen', description: 'Beschreibung',
    descriptionPlaceholder: 'Warum diese Gewohnheit, was als erledigt zählt', sphere: 'Bereich', type: 'Art', polarity: 'Polarität', howOften: 'Wie oft',
    cadence: 'Rhythmus', everyDay: 'Jeden Tag', weekdaysPill: 'Werktage', nPerWeek: 'N pro Woche', customDays: 'Eigene Tage',
    xp: 'XP pro Check-in', xpHint: 'Meist 3-10', penalty: 'Strafe, Münzen', penaltyHint: 'Zieht Münzen ab, keine XP',
    cancel: 'Abbrechen', create: 'Erstellen', save: 'Speichern', pickSphere: 'Wähle zuerst einen Bereich: eine Gewohnheit gehört zu einem',
    nameRequired: 'Gib der Gewohnheit einen Namen', noDays: 'Wähle mindestens einen Tag',
    notWhole: 'Eine ganze Zahl ab 0, nur Ziffern', tooLarge: 'Höchstens 1.000.000',
    discardTitle: 'Diese Gewohnheit verwerfen?', discardText: 'Deine Eingaben gehen verloren. Willst du sie wirklich verwerfen?',
    keepEditing: 'Weiter bearbeiten', discard: 'Verwerfen',
  },
  fr: {
    newHabit: 'Nouvelle habitude', editHabit: 'Modifier l’habitude', name: 'Nom', namePlaceholder: 'Lire 20 minutes', description: 'Description',
    descriptionPlaceholder: 'Pourquoi cette habitude, ce qui compte comme fait', sphere: 'Sphère', type: 'Type', polarity: 'Polarité', howOften: 'À quelle fréquence',
    cadence: 'Rythme', everyDay: 'Chaque jour', weekdaysPill: 'En semaine', nPerWeek: 'N par semaine', customDays: 'Jours choisis',
    xp: 'XP par validation', xpHint: 'En général 3-10', penalty: 'Pénalité, pièces', penaltyHint: 'Retire des pièces, pas des XP',
    cancel: 'Annuler', create: 'Créer', save: 'Enregistrer', pickSphere: 'Choisissez d’abord une sphère : une habitude en a une',
    nameRequired: 'Donnez un nom à l’habitude', noDays: 'Choisissez au moins un jour',
    notWhole: 'Un nombre entier de 0 ou plus, chiffres uniquement', tooLarge: '1 000 000 au plus',
    discardTitle: 'Abandonner cette habitude ?', discardText: 'Ce que vous avez saisi sera perdu. Voulez-vous vraiment l’abandonner ?',
    keepEditing: 'Continuer', discard: 'Abandonner',
  },
  es: {
    newHabit: 'Nuevo hábito', editHabit: 'Editar hábito', name: 'Nombre', namePlaceholder: 'Leer 20 minutos', description: 'Descripción',
    descriptionPlaceholder: 'Por qué este hábito, qué cuenta como hecho', sphere: 'Esfera', type: 'Tipo', polarity: 'Polaridad', howOften: 'Con qué frecuencia',
    cadence: 'Frecuencia', everyDay: 'Cada día', weekdaysPill: 'Entre semana', nPerWeek: 'N por semana', customDays: 'Días elegidos',
    xp: 'XP por registro', xpHint: 'Normalmente 3-10', penalty: 'Penalización, monedas', penaltyHint: 'Resta monedas, no XP',
    cancel: 'Cancelar', create: 'Crear', save: 'Guardar', pickSphere: 'Elige primero una esfera: un hábito pertenece a una',
    nameRequired: 'Ponle un nombre al hábito', noDays: 'Elige al menos un día',
    notWhole: 'Un número entero de 0 o más, solo cifras', tooLarge: 'Como máximo 1.000.000',
    discardTitle: '¿Descartar este hábito?', discardText: 'Lo que escribiste se perderá. ¿Seguro que quieres descartarlo?',
    keepEditing: 'Seguir editando', discard: 'Descartar',
  },
};
