// The legal texts and the maker's policy addresses, shared by the account forms, the settings and
// the about screen.
import type { TextTable } from '@/i18n';

export { PRIVACY_URL, TERMS_URL } from './texts';
export const REFUND_URL = 'https://tallowind.app/refund';

export interface LegalTexts {
  section: string;
  privacy: string;
  terms: string;
  refund: string;
  about: string;
}

export const LEGAL_STR: TextTable<LegalTexts> = {
  en: { section: 'Legal', privacy: 'Privacy Policy', terms: 'Terms of Service', refund: 'Refund Policy', about: 'About tallowind' },
  ru: { section: 'Правовая информация', privacy: 'Политика конфиденциальности', terms: 'Условия использования', refund: 'Политика возврата', about: 'О tallowind' },
  uk: { section: 'Правова інформація', privacy: 'Політика конфіденційності', terms: 'Умови використання', refund: 'Політика повернення коштів', about: 'Про tallowind' },
  ro: { section: 'Informații legale', privacy: 'Politica de confidențialitate', terms: 'Termeni și condiții', refund: 'Politica de rambursare', about: 'Despre tallowind' },
  de: { section: 'Rechtliches', privacy: 'Datenschutzerklärung', terms: 'Nutzungsbedingungen', refund: 'Rückerstattungsrichtlinie', about: 'Über tallowind' },
  fr: { section: 'Mentions légales', privacy: 'Politique de confidentialité', terms: "Conditions d'utilisation", refund: 'Politique de remboursement', about: 'À propos de tallowind' },
  es: { section: 'Legal', privacy: 'Política de privacidad', terms: 'Términos del servicio', refund: 'Política de reembolso', about: 'Acerca de tallowind' },
};
