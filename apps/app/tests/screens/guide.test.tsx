// @vitest-environment jsdom
// The guide: every locale tells the same sample with the same figures and the same sections and tables;
// a table's columns keep one width from head to last row; "Show me" appears only where the tour covers
// the subject on this platform and starts the tour at that section.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { LOCALES } from '@/i18n';
import { DIFFICULTY_LEVELS, DIFFICULTY_XP } from '@/rules';
import { suggestCoins } from '@/rules/ledger';
import { columnWidths, GUIDE, GUIDE_SECTION_IDS } from '@/screens/help/guide';
import { GuideScreen } from '@/screens/help/GuideScreen';
import { STEPS, tourSections, useTourStore, type TourSection } from '@/tour';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ router: { push() {} }, usePathname: () => '/guide', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));

afterEach(() => {
  cleanup();
  useTourStore.getState().end();
});

describe('guide table', () => {
  const shape = (loc: (typeof LOCALES)[number]) => {
    const g = GUIDE[loc];
    return {
      sections: g.sections.map((s) => [s.id, s.paragraphs.length > 0, s.table ? [s.table.head.length, s.table.rows.map((r) => r.length)] : null]),
      showcase: [g.showcase.percent, g.showcase.stages.map((st) => [st.percent, st.tasks.map((tk) => [tk.difficulty, tk.xp])])],
    };
  };

  it.each(LOCALES)('%s has the six sections in order, tables of the English shape and the same sample figures', (loc) => {
    expect(GUIDE[loc].sections.map((s) => s.id)).toEqual([...GUIDE_SECTION_IDS]);
    expect(shape(loc)).toEqual(shape('en'));
  });

  it('quotes the game rules: the sample pays each task its difficulty XP and the difficulty table lists XP and coins', () => {
    expect(shape('en').showcase).toEqual([45, [[100, [['medium', 25], ['easy', 15]]], [35, [['hard', 40], ['hard', 40]]], [0, [['epic', 60], ['trivial', 5]]]]]);
    const diff = GUIDE.en.sections.find((s) => s.id === 'difficulty')!.table!;
    expect(diff.rows).toEqual([['Trivial', '5', '1'], ['Easy', '15', '3'], ['Medium', '25', '5'], ['Hard', '40', '8'], ['Epic', '60', '12']]);
    expect(DIFFICULTY_LEVELS.map((d) => suggestCoins(DIFFICULTY_XP[d]))).toEqual([1, 3, 5, 8, 12]);
  });

  it.each([
    ['40 characters hit the ceiling', ['x'.repeat(40)], [], 250],
    ['3 characters keep the floor', ['XP'], [['abc']], 90],
    ['20 characters take 7 px each', ['What'], [['y'.repeat(20)]], 140],
    ['a cell with a line break is as wide as its longest line', ['Kind'], [['a'.repeat(15) + '\n' + 'b'.repeat(25)]], 175],
  ])('a column of %s', (_name, head, rows, want) => {
    expect(columnWidths({ head, rows })).toEqual([want]);
  });
});

describe('guide screen', () => {
  const mount = (sections?: readonly TourSection[]) => render(<UiProvider locale="en"><GuideScreen sections={sections} /></UiProvider>);

  it('draws the sample and each table with one width per column in every row', () => {
    mount();
    expect(screen.getByRole('heading', { name: 'Pass IELTS 7.5' })).toBeTruthy();
    expect(screen.getAllByRole('progressbar').map((b) => b.getAttribute('aria-valuenow'))).toEqual(['45', '100', '35', '0']);
    const xp = screen.getByRole('table', { name: /How much XP to give/ });
    const rows = within(xp).getAllByRole('row');
    expect(rows).toHaveLength(8);
    const widths = rows.map((r) => Array.from(r.children).map((c) => (c as HTMLElement).style.width));
    const want = columnWidths(GUIDE.en.sections.find((s) => s.id === 'xp')!.table!).map((w) => `${w}px`);
    for (const w of widths) expect(w).toEqual(want);
    expect(within(rows[2]).getByText(/19 × 4 \+ 40 = 116/)).toBeTruthy();
  });

  it('offers "Show me" only for subjects the tour covers here', () => {
    mount(tourSections(STEPS).filter((s) => s !== 'progress'));
    const links = screen.getAllByRole('button', { name: /^Show me in the guided tour/ });
    expect(links.map((l) => l.getAttribute('aria-label'))).toEqual(
      ['The hierarchy', 'Difficulty and XP', 'Four ways to repeat something', 'Schedule and rest', 'Rewards, coins and penalties'].map((s) => `Show me in the guided tour: ${s}`),
    );
  });

  it('"Show me" starts the tour over every section at the chosen one', () => {
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Show me in the guided tour: Four ways to repeat something' }));
    const run = useTourStore.getState().run!;
    expect(run.status).toBe('running');
    expect(run.sections).toEqual([...tourSections(STEPS), 'finish']);
    expect(STEPS.find((s) => s.id === run.stepId)?.section).toBe('habits');
  });
});
