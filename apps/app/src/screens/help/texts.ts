// Interface texts of the guide screen, in all seven locales. {section} is the title of a guide section.
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

const EN = {
  showMe: 'Show me',
  showMeLabel: 'Show me in the guided tour: {section}',
  sample: 'Sample system',
  table: '{section}: table',
};
type Texts = typeof EN;

export const GUIDE_UI: TextTable<Texts> = {
  en: EN,
  ru: { showMe: 'Показать', showMeLabel: 'Показать в обучающем туре: {section}', sample: 'Система-пример', table: '{section}: таблица' },
  uk: { showMe: 'Показати', showMeLabel: 'Показати в навчальному турі: {section}', sample: 'Система-приклад', table: '{section}: таблиця' },
  ro: { showMe: 'Arată-mi', showMeLabel: 'Arată-mi în turul ghidat: {section}', sample: 'Sistem-exemplu', table: '{section}: tabel' },
  de: { showMe: 'Zeig es mir', showMeLabel: 'In der Führung zeigen: {section}', sample: 'Beispielsystem', table: '{section}: Tabelle' },
  fr: { showMe: 'Montrez-moi', showMeLabel: 'Montrer dans la visite guidée : {section}', sample: 'Système d’exemple', table: '{section} : tableau' },
  es: { showMe: 'Muéstramelo', showMeLabel: 'Mostrar en la visita guiada: {section}', sample: 'Sistema de ejemplo', table: '{section}: tabla' },
};
