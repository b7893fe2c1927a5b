import { describe, expect, it } from 'vitest';
import { LOCALE_OPTIONS, atTimeEs, formatPercent, joinLabel, localeOption } from '@/i18n';

describe('locale conventions', () => {
  it('lists the seven languages in their order with flags', () => {
    expect(LOCALE_OPTIONS.map((o) => o.id)).toEqual(['de', 'en', 'es', 'fr', 'ro', 'ru', 'uk']);
    expect(localeOption('uk').flag).toBe('🇺🇦');
    expect(localeOption('pt').id).toBe('en');
  });
  it('punctuates per language', () => {
    expect(formatPercent(75, 'de')).toBe('75 %');
    expect(formatPercent(75, 'en')).toBe('75%');
    expect(joinLabel('Time', '09:00', 'fr')).toBe('Time : 09:00');
    expect(joinLabel('Time', '09:00', 'de')).toBe('Time: 09:00');
    expect(['01:30', '1:15', '13:00', '11:00'].map(atTimeEs)).toEqual(['a la 01:30', 'a la 1:15', 'a las 13:00', 'a las 11:00']);
  });
});
