// Spoken descriptions of the charts, in all seven locales.
import type { TextTable } from '@/i18n';

const EN = {
  range: '{first} to {last}', total: 'total {xp} XP', peak: 'most {xp} XP on {day}', none: 'no XP on any day',
  day: '{day}: {xp} XP', rising: 'up', falling: 'down',
};
export const CHART_TEXT: TextTable<typeof EN> = {
  en: EN,
  ru: { range: 'с {first} по {last}', total: 'всего {xp} XP', peak: 'больше всего {xp} XP — {day}', none: 'ни одного дня с XP', day: '{day}: {xp} XP', rising: 'рост', falling: 'спад' },
  uk: { range: 'з {first} по {last}', total: 'усього {xp} XP', peak: 'найбільше {xp} XP — {day}', none: 'жодного дня з XP', day: '{day}: {xp} XP', rising: 'зростання', falling: 'спад' },
  ro: { range: '{first} – {last}', total: 'total {xp} XP', peak: 'cel mai mult {xp} XP pe {day}', none: 'nicio zi cu XP', day: '{day}: {xp} XP', rising: 'creștere', falling: 'scădere' },
  de: { range: '{first} bis {last}', total: 'insgesamt {xp} XP', peak: 'höchstens {xp} XP am {day}', none: 'an keinem Tag XP', day: '{day}: {xp} XP', rising: 'steigend', falling: 'fallend' },
  fr: { range: 'du {first} au {last}', total: 'total {xp} XP', peak: 'maximum {xp} XP le {day}', none: 'aucun jour avec des XP', day: '{day} : {xp} XP', rising: 'hausse', falling: 'baisse' },
  es: { range: 'del {first} al {last}', total: 'total {xp} XP', peak: 'máximo {xp} XP el {day}', none: 'ningún día con XP', day: '{day}: {xp} XP', rising: 'sube', falling: 'baja' },
};
