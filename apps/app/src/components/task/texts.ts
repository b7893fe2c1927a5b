import type { TextTable } from '@/i18n';
import type { PluralForms } from '@/rules/plural';

export interface TaskCardTexts {
  overdueBy: (n: number, unit: string) => string;
  missedSlot: (when: string) => string;
  dueBy: (when: string) => string;
  today: string;
  tomorrow: string;
  yesterday: string;
  howDidItGo: string;
  skip: string;
  alreadyToday: string;
}

export const TASK_CARD_TEXT: TextTable<TaskCardTexts> = {
  en: {
    overdueBy: (n, u) => `Overdue ${n} ${u}`, missedSlot: (w) => `Missed slot · ${w}`, dueBy: (w) => `Due ${w}`,
    today: 'Today', tomorrow: 'Tomorrow', yesterday: 'Yesterday', howDidItGo: 'How did it go?', skip: 'Skip',
    alreadyToday: 'Already checked in today, the next one counts tomorrow',
  },
  ru: {
    overdueBy: (n, u) => `Просрочено на ${n} ${u}`, missedSlot: (w) => `Пропущено время · ${w}`, dueBy: (w) => `Срок ${w}`,
    today: 'Сегодня', tomorrow: 'Завтра', yesterday: 'Вчера', howDidItGo: 'Как прошло?', skip: 'Пропустить',
    alreadyToday: 'Сегодня уже отмечено, следующая отметка засчитается завтра',
  },
  uk: {
    overdueBy: (n, u) => `Прострочено на ${n} ${u}`, missedSlot: (w) => `Пропущено час · ${w}`, dueBy: (w) => `Термін ${w}`,
    today: 'Сьогодні', tomorrow: 'Завтра', yesterday: 'Учора', howDidItGo: 'Як пройшло?', skip: 'Пропустити',
    alreadyToday: 'Сьогодні вже відмічено, наступна відмітка зарахується завтра',
  },
  ro: {
    overdueBy: (n, u) => `Întârziere de ${n} ${u}`, missedSlot: (w) => `Interval ratat · ${w}`, dueBy: (w) => `Termen ${w}`,
    today: 'Azi', tomorrow: 'Mâine', yesterday: 'Ieri', howDidItGo: 'Cum a mers?', skip: 'Sari peste',
    alreadyToday: 'Ai bifat deja azi, următoarea bifă contează mâine',
  },
  de: {
    overdueBy: (n, u) => `${n} ${u} überfällig`, missedSlot: (w) => `Termin verpasst · ${w}`, dueBy: (w) => `Fällig ${w}`,
    today: 'Heute', tomorrow: 'Morgen', yesterday: 'Gestern', howDidItGo: 'Wie lief es?', skip: 'Überspringen',
    alreadyToday: 'Heute schon abgehakt, der nächste zählt morgen',
  },
  fr: {
    overdueBy: (n, u) => `En retard de ${n} ${u}`, missedSlot: (w) => `Créneau manqué · ${w}`, dueBy: (w) => `Échéance ${w}`,
    today: "Aujourd'hui", tomorrow: 'Demain', yesterday: 'Hier', howDidItGo: "Comment ça s'est passé ?", skip: 'Passer',
    alreadyToday: "Déjà pointé aujourd'hui, le prochain compte demain",
  },
  es: {
    overdueBy: (n, u) => `Con ${n} ${u} de retraso`, missedSlot: (w) => `Franja perdida · ${w}`, dueBy: (w) => `Vence ${w}`,
    today: 'Hoy', tomorrow: 'Mañana', yesterday: 'Ayer', howDidItGo: '¿Qué tal fue?', skip: 'Omitir',
    alreadyToday: 'Ya marcado hoy, el siguiente cuenta mañana',
  },
};

export const DAY_FORMS: PluralForms = {
  en: ['day', 'days'],
  ru: ['день', 'дня', 'дней'],
  uk: ['день', 'дні', 'днів'],
  ro: ['zi', 'zile'],
  de: ['Tag', 'Tage'],
  fr: ['jour', 'jours'],
  es: ['día', 'días'],
};
