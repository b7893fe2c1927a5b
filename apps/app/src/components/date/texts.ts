import type { TextTable } from '@/i18n';

export interface DateTexts {
  dateAndTime: string;
  date: string;
  time: string;
  optional: string;
  clear: string;
  today: string;
  done: string;
  prevMonth: string;
  nextMonth: string;
  prevYear: string;
  nextYear: string;
  prevYears: string;
  nextYears: string;
  chooseMonth: string;
  chooseYear: string;
  typedPlaceholder: string;
  typedLabel: string;
  pickOrNone: string;
  clearValue: string;
  noSuchDate: string;
  useFormatDate: string;
  useFormatDateTime: string;
}

export const DATE_TEXT: TextTable<DateTexts> = {
  en: {
    dateAndTime: 'Date and time', date: 'Date', time: 'Time', optional: 'optional', clear: 'Clear', today: 'Today', done: 'Done',
    prevMonth: 'Previous month', nextMonth: 'Next month', prevYear: 'Previous year', nextYear: 'Next year',
    prevYears: 'Previous years', nextYears: 'Next years', chooseMonth: 'Choose month', chooseYear: 'Choose year',
    typedPlaceholder: 'DD.MM.YYYY', typedLabel: 'Date, DD.MM.YYYY', pickOrNone: 'Pick a date, or choose No deadline, to save',
    clearValue: 'Clear',
    noSuchDate: '{date} does not exist', useFormatDate: 'Use DD.MM.YYYY', useFormatDateTime: 'Use DD.MM.YYYY HH:MM',
  },
  ru: {
    dateAndTime: 'Дата и время', date: 'Дата', time: 'Время', optional: 'необязательно', clear: 'Очистить', today: 'Сегодня', done: 'Готово',
    prevMonth: 'Предыдущий месяц', nextMonth: 'Следующий месяц', prevYear: 'Предыдущий год', nextYear: 'Следующий год',
    prevYears: 'Предыдущие годы', nextYears: 'Следующие годы', chooseMonth: 'Выбрать месяц', chooseYear: 'Выбрать год',
    typedPlaceholder: 'ДД.ММ.ГГГГ', typedLabel: 'Дата, ДД.ММ.ГГГГ', pickOrNone: 'Выберите дату или «Без срока», чтобы сохранить',
    clearValue: 'Очистить',
    noSuchDate: 'Даты {date} не существует', useFormatDate: 'Введите ДД.ММ.ГГГГ', useFormatDateTime: 'Введите ДД.ММ.ГГГГ ЧЧ:ММ',
  },
  uk: {
    dateAndTime: 'Дата й час', date: 'Дата', time: 'Час', optional: "необов'язково", clear: 'Очистити', today: 'Сьогодні', done: 'Готово',
    prevMonth: 'Попередній місяць', nextMonth: 'Наступний місяць', prevYear: 'Попередній рік', nextYear: 'Наступний рік',
    prevYears: 'Попередні роки', nextYears: 'Наступні роки', chooseMonth: 'Вибрати місяць', chooseYear: 'Вибрати рік',
    typedPlaceholder: 'ДД.ММ.РРРР', typedLabel: 'Дата, ДД.ММ.РРРР', pickOrNone: 'Виберіть дату або «Без терміну», щоб зберегти',
    clearValue: 'Очистити',
    noSuchDate: 'Дати {date} не існує', useFormatDate: 'Введіть ДД.ММ.РРРР', useFormatDateTime: 'Введіть ДД.ММ.РРРР ГГ:ХХ',
  },
  ro: {
    dateAndTime: 'Data și ora', date: 'Data', time: 'Ora', optional: 'opțional', clear: 'Golește', today: 'Azi', done: 'Gata',
    prevMonth: 'Luna anterioară', nextMonth: 'Luna următoare', prevYear: 'Anul anterior', nextYear: 'Anul următor',
    prevYears: 'Anii anteriori', nextYears: 'Anii următori', chooseMonth: 'Alege luna', chooseYear: 'Alege anul',
    typedPlaceholder: 'ZZ.LL.AAAA', typedLabel: 'Data, ZZ.LL.AAAA', pickOrNone: 'Alege o dată sau „Fără termen” ca să salvezi',
    clearValue: 'Golește',
    noSuchDate: 'Data {date} nu există', useFormatDate: 'Scrie ZZ.LL.AAAA', useFormatDateTime: 'Scrie ZZ.LL.AAAA HH:MM',
  },
  de: {
    dateAndTime: 'Datum und Uhrzeit', date: 'Datum', time: 'Uhrzeit', optional: 'optional', clear: 'Leeren', today: 'Heute', done: 'Fertig',
    prevMonth: 'Vorheriger Monat', nextMonth: 'Nächster Monat', prevYear: 'Vorheriges Jahr', nextYear: 'Nächstes Jahr',
    prevYears: 'Vorherige Jahre', nextYears: 'Nächste Jahre', chooseMonth: 'Monat wählen', chooseYear: 'Jahr wählen',
    typedPlaceholder: 'TT.MM.JJJJ', typedLabel: 'Datum, TT.MM.JJJJ', pickOrNone: 'Wähle ein Datum oder „Keine Frist“, um zu speichern',
    clearValue: 'Leeren',
    noSuchDate: 'Den {date} gibt es nicht', useFormatDate: 'Gib TT.MM.JJJJ ein', useFormatDateTime: 'Gib TT.MM.JJJJ HH:MM ein',
  },
  fr: {
    dateAndTime: 'Date et heure', date: 'Date', time: 'Heure', optional: 'facultatif', clear: 'Effacer', today: "Aujourd'hui", done: 'OK',
    prevMonth: 'Mois précédent', nextMonth: 'Mois suivant', prevYear: 'Année précédente', nextYear: 'Année suivante',
    prevYears: 'Années précédentes', nextYears: 'Années suivantes', chooseMonth: 'Choisir le mois', chooseYear: "Choisir l'année",
    typedPlaceholder: 'JJ.MM.AAAA', typedLabel: 'Date, JJ.MM.AAAA', pickOrNone: 'Choisissez une date, ou « Sans échéance », pour enregistrer',
    clearValue: 'Effacer',
    noSuchDate: "Le {date} n'existe pas", useFormatDate: 'Saisissez JJ.MM.AAAA', useFormatDateTime: 'Saisissez JJ.MM.AAAA HH:MM',
  },
  es: {
    dateAndTime: 'Fecha y hora', date: 'Fecha', time: 'Hora', optional: 'opcional', clear: 'Borrar', today: 'Hoy', done: 'Listo',
    prevMonth: 'Mes anterior', nextMonth: 'Mes siguiente', prevYear: 'Año anterior', nextYear: 'Año siguiente',
    prevYears: 'Años anteriores', nextYears: 'Años siguientes', chooseMonth: 'Elegir mes', chooseYear: 'Elegir año',
    typedPlaceholder: 'DD.MM.AAAA', typedLabel: 'Fecha, DD.MM.AAAA', pickOrNone: 'Elige una fecha o «Sin fecha límite» para guardar',
    clearValue: 'Borrar',
    noSuchDate: 'El {date} no existe', useFormatDate: 'Escribe DD.MM.AAAA', useFormatDateTime: 'Escribe DD.MM.AAAA HH:MM',
  },
};
