// @vitest-environment jsdom
// Words that name the same thing agree across screens, the tour and the guide, and a lowered label
// keeps a German noun's capital.
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { NoDeadline } from '@/components/rows';
import { t } from '@/i18n';
import { NO_DEADLINE } from '@/rules';
import type { Locale } from '@/rules/types';
import { FORM_TEXT, LIST_TEXT } from '@/screens/goals/texts';
import { GUIDE_WORDS } from '@/screens/help/guideWords';
import { PROFILE_TEXT } from '@/screens/profile/texts';
import { COPY_GOALS } from '@/tour/texts';

vi.mock('react-native-svg', () => import('./svgStub'));
afterEach(() => cleanup());

describe('interface words', () => {
  it.each([
    ['de', 'keine Frist'],
    ['en', 'no deadline'],
    ['ru', 'без срока'],
  ] as const)('the no-deadline mark in %s reads "%s"', (locale, text) => {
    const { container } = render(<UiProvider locale={locale as Locale}><NoDeadline /></UiProvider>);
    expect(container.textContent).toBe(text);
  });

  it('German: the tour names the deadline control by its label, the guide says Level as the interface does', () => {
    expect(COPY_GOALS.de['goals.form.deadline'][1]).toContain(`„${NO_DEADLINE.de}“`);
    expect(t(PROFILE_TEXT, 'de').level).toBe('Level');
    expect(JSON.stringify(GUIDE_WORDS.de)).not.toMatch(/Stufe/);
  });

  it('Spanish: goals are "objetivos" on the profile and in the tour, whose quoted buttons are the real ones', () => {
    const profile = t(PROFILE_TEXT, 'es');
    expect([profile.activeGoals, profile.goalsCompleted]).toEqual(['Objetivos activos', 'Objetivos completados']);
    const tour = JSON.stringify(COPY_GOALS.es);
    expect(tour).not.toMatch(/una meta\b|la meta\b|«Nueva meta»|«Crear meta»/);
    expect(tour).toContain(`«${t(LIST_TEXT, 'es').newGoal}»`);
    expect(tour).toContain(`«${t(FORM_TEXT, 'es').createGoal}»`);
  });
});
