// The six preset life areas with their colour keys and icons.
import type { ColorKey, Locale, LocaleTable } from './types';
import { LOCALES } from './types';

export const COLOR_KEYS: readonly ColorKey[] = ['career', 'health', 'finance', 'relations', 'growth', 'rest'];

export const SPHERE_ICONS: Record<ColorKey, string> = {
  career: 'briefcase',
  health: 'heart',
  finance: 'coins',
  relations: 'users',
  growth: 'book',
  rest: 'leaf',
};

export const SPHERE_PRESET_NAMES: LocaleTable<Record<ColorKey, string>> = {
  en: { career: 'Career', health: 'Health', finance: 'Finance', relations: 'Relationships', growth: 'Growth', rest: 'Rest' },
  ru: { career: 'Карьера', health: 'Здоровье', finance: 'Финансы', relations: 'Отношения', growth: 'Развитие', rest: 'Отдых' },
  uk: { career: 'Кар’єра', health: 'Здоров’я', finance: 'Фінанси', relations: 'Стосунки', growth: 'Розвиток', rest: 'Відпочинок' },
  ro: { career: 'Carieră', health: 'Sănătate', finance: 'Finanțe', relations: 'Relații', growth: 'Dezvoltare', rest: 'Odihnă' },
  de: { career: 'Karriere', health: 'Gesundheit', finance: 'Finanzen', relations: 'Beziehungen', growth: 'Wachstum', rest: 'Erholung' },
  fr: { career: 'Carrière', health: 'Santé', finance: 'Finances', relations: 'Relations', growth: 'Développement', rest: 'Repos' },
  es: { career: 'Carrera', health: 'Salud', finance: 'Finanzas', relations: 'Relaciones', growth: 'Crecimiento', rest: 'Descanso' },
};

export interface SpherePreset {
  name: string;
  colorKey: ColorKey;
  icon: string;
}

/** In the order career, health, finance, relations, growth, rest; an unknown locale reads as English. */
export function spherePresets(locale: Locale): SpherePreset[] {
  const names = SPHERE_PRESET_NAMES[LOCALES.includes(locale) ? locale : 'en'];
  return COLOR_KEYS.map((colorKey) => ({ name: names[colorKey], colorKey, icon: SPHERE_ICONS[colorKey] }));
}
