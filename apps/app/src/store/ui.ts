// The locale list's label joiner (UI components).
export { joinLabel } from '@/i18n/locales';
