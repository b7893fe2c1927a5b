// Call-through to the locale list's label joiner (UI components issue); the rule is one line.
export function joinLabel(label: string, title: string, locale: string): string {
  return locale === 'fr' ? `${label} : ${title}` : `${label}: ${title}`;
}
