// Month and weekday names per locale. Month names are in the form used after a day number
// (genitive in Russian and Ukrainian; lower case where the language writes months so).
import type { LocaleTable } from './types';

export const MONTHS: LocaleTable<readonly string[]> = {
  en: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
  ru: ['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля', 'августа', 'сентября', 'октября', 'ноября', 'декабря'],
  uk: ['січня', 'лютого', 'березня', 'квітня', 'травня', 'червня', 'липня', 'серпня', 'вересня', 'жовтня', 'листопада', 'грудня'],
  ro: ['ianuarie', 'februarie', 'martie', 'aprilie', 'mai', 'iunie', 'iulie', 'august', 'septembrie', 'octombrie', 'noiembrie', 'decembrie'],
  de: ['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September', 'Oktober', 'November', 'Dezember'],
  fr: ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'],
  es: ['enero', 'febrero', 'marzo', 'abril', 'mayo', 'junio', 'julio', 'agosto', 'septiembre', 'octubre', 'noviembre', 'diciembre'],
};

/** Headings; English and German reuse their month table, the others are capitalised. */
export const MONTHS_NOM: LocaleTable<readonly string[]> = {
  en: MONTHS.en,
  ru: ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'],
  uk: ['Січень', 'Лютий', 'Березень', 'Квітень', 'Травень', 'Червень', 'Липень', 'Серпень', 'Вересень', 'Жовтень', 'Листопад', 'Грудень'],
  ro: ['Ianuarie', 'Februarie', 'Martie', 'Aprilie', 'Mai', 'Iunie', 'Iulie', 'August', 'Septembrie', 'Octombrie', 'Noiembrie', 'Decembrie'],
  de: MONTHS.de,
  fr: ['Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre'],
  es: ['Enero', 'Febrero', 'Marzo', 'Abril', 'Mayo', 'Junio', 'Julio', 'Agosto', 'Septiembre', 'Octubre', 'Noviembre', 'Diciembre'],
};

/** Abbreviations after a day number; German and French mark a shortened word with a dot. */
export const MONTHS_ABBR: LocaleTable<readonly string[]> = {
  en: ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'],
  ru: ['янв', 'фев', 'мар', 'апр', 'мая', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек'],
  uk: ['січ', 'лют', 'бер', 'кві', 'тра', 'чер', 'лип', 'сер', 'вер', 'жов', 'лис', 'гру'],
  ro: ['ian', 'feb', 'mar', 'apr', 'mai', 'iun', 'iul', 'aug', 'sep', 'oct', 'nov', 'dec'],
  de: ['Jan.', 'Feb.', 'März', 'Apr.', 'Mai', 'Juni', 'Juli', 'Aug.', 'Sept.', 'Okt.', 'Nov.', 'Dez.'],
  fr: ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.'],
  es: ['ene', 'feb', 'mar', 'abr', 'may', 'jun', 'jul', 'ago', 'sept', 'oct', 'nov', 'dic'],
};

/** Monday first. */
export const WEEKDAYS: LocaleTable<readonly string[]> = {
  en: ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'],
  ru: ['понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота', 'воскресенье'],
  uk: ['понеділок', 'вівторок', 'середа', 'четвер', 'пʼятниця', 'субота', 'неділя'],
  ro: ['luni', 'marți', 'miercuri', 'joi', 'vineri', 'sâmbătă', 'duminică'],
  de: ['Montag', 'Dienstag', 'Mittwoch', 'Donnerstag', 'Freitag', 'Samstag', 'Sonntag'],
  fr: ['lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi', 'dimanche'],
  es: ['lunes', 'martes', 'miércoles', 'jueves', 'viernes', 'sábado', 'domingo'],
};

export const WEEKDAYS_SHORT: LocaleTable<readonly string[]> = {
  en: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'],
  ru: ['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Вс'],
  uk: ['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Нд'],
  ro: ['Lun', 'Mar', 'Mie', 'Joi', 'Vin', 'Sâm', 'Dum'],
  de: ['Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa', 'So'],
  fr: ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim'],
  es: ['Lun', 'Mar', 'Mié', 'Jue', 'Vie', 'Sáb', 'Dom'],
};

/** Morning, afternoon, evening, night. */
export const GREETINGS: LocaleTable<readonly [string, string, string, string]> = {
  en: ['Good morning', 'Good afternoon', 'Good evening', 'Good night'],
  ru: ['Доброе утро', 'Добрый день', 'Добрый вечер', 'Доброй ночи'],
  uk: ['Доброго ранку', 'Добрий день', 'Добрий вечір', 'Доброї ночі'],
  ro: ['Bună dimineața', 'Bună ziua', 'Bună seara', 'Bună seara'],
  de: ['Guten Morgen', 'Guten Tag', 'Guten Abend', 'Guten Abend'],
  fr: ['Bonjour', 'Bonjour', 'Bonsoir', 'Bonsoir'],
  es: ['Buenos días', 'Buenas tardes', 'Buenas noches', 'Buenas noches'],
};

interface RelativeTexts {
  justNow: string;
  /** The phrase around "{n} {unit}". */
  phrase: (n: number, unit: string) => string;
  minute: readonly string[];
  hour: readonly string[];
  day: readonly string[];
}

export const RELATIVE: LocaleTable<RelativeTexts> = {
  en: { justNow: 'just now', phrase: (n, u) => `${n} ${u} ago`, minute: ['minute', 'minutes'], hour: ['hour', 'hours'], day: ['day', 'days'] },
  ru: { justNow: 'только что', phrase: (n, u) => `${n} ${u} назад`, minute: ['минуту', 'минуты', 'минут'], hour: ['час', 'часа', 'часов'], day: ['день', 'дня', 'дней'] },
  uk: { justNow: 'щойно', phrase: (n, u) => `${n} ${u} тому`, minute: ['хвилину', 'хвилини', 'хвилин'], hour: ['годину', 'години', 'годин'], day: ['день', 'дні', 'днів'] },
  ro: { justNow: 'chiar acum', phrase: (n, u) => `acum ${n} ${u}`, minute: ['minut', 'minute'], hour: ['oră', 'ore'], day: ['zi', 'zile'] },
  de: { justNow: 'gerade eben', phrase: (n, u) => `vor ${n} ${u}`, minute: ['Minute', 'Minuten'], hour: ['Stunde', 'Stunden'], day: ['Tag', 'Tagen'] },
  fr: { justNow: "à l'instant", phrase: (n, u) => `il y a ${n} ${u}`, minute: ['minute', 'minutes'], hour: ['heure', 'heures'], day: ['jour', 'jours'] },
  es: { justNow: 'justo ahora', phrase: (n, u) => `hace ${n} ${u}`, minute: ['minuto', 'minutos'], hour: ['hora', 'horas'], day: ['día', 'días'] },
};
