// The one message for a name past the limit, in every form that names something.
import type { TextTable } from './locales';

export const NAME_TOO_LONG: TextTable<string> = {
  en: 'Keep the name to 200 characters at most',
  ru: 'Название — не длиннее 200 символов',
  uk: 'Назва — не довша за 200 символів',
  ro: 'Numele poate avea cel mult 200 de caractere',
  de: 'Der Name darf höchstens 200 Zeichen haben',
  fr: 'Le nom fait au plus 200 caractères',
  es: 'El nombre tiene como máximo 200 caracteres',
};
