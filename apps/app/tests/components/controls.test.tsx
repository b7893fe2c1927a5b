// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useState } from 'react';
import { Text } from 'react-native';
import {
  Checkbox, NotFound, ProgressBar, ProgressLabel, RevealView, RowButton, Segmented, SegmentedPills, SettingRow, SphereDot, SpherePicker, Toggle, UiProvider,
  XPBadge, XPInline, checkboxHitSlop, haptic, openGoalLink, openStageLink, findStageInGoal,
} from '@/components';

vi.mock('react-native-svg', () => import('./svgStub'));
// First renders pay for React Native Web's style set-up; on a loaded machine that passes the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

const spheres = [
  { id: 's1', name: 'Health', colorKey: 'health' as const },
  { id: 's2', name: 'Career', colorKey: 'career' as const },
];

describe('controls', () => {
  it('checkbox hit slop fills a 44 px target', () => {
    expect([22, 30, 44, 60].map(checkboxHitSlop)).toEqual([11, 7, 0, 0]);
    const onPress = vi.fn();
    render(<Checkbox checked={false} onPress={onPress} label="Buy milk" />);
    const box = screen.getByRole('checkbox', { name: 'Buy milk' });
    expect(box.getAttribute('data-hit')).toBe('44');
    fireEvent.click(box);
    expect(onPress).toHaveBeenCalledTimes(1);
    // Space toggles it like a native check box; a held key does not repeat.
    fireEvent.keyDown(box, { key: ' ' });
    fireEvent.keyDown(box, { key: ' ', repeat: true });
    expect(onPress).toHaveBeenCalledTimes(2);
  });

  it('switch reports the flipped value and its state', () => {
    const onValueChange = vi.fn();
    render(<Toggle value onValueChange={onValueChange} label="Escrow" />);
    const sw = screen.getByRole('switch', { name: 'Escrow' });
    expect(sw.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(sw);
    expect(onValueChange).toHaveBeenCalledWith(false);
    // Space flips it as Enter does, and the key's own page scroll is stopped; a held key does not repeat.
    const space = new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true });
    act(() => void sw.dispatchEvent(space));
    expect(space.defaultPrevented).toBe(true);
    fireEvent.keyDown(sw, { key: ' ', repeat: true });
    expect(onValueChange.mock.calls).toEqual([[false], [false]]);
  });

  it.each([
    ['tab list', 'tab', 'aria-selected', (v: string, set: (v: string) => void) => <Segmented items={[{ id: 'a', label: 'Day' }, { id: 'b', label: 'Week' }, { id: 'c', label: 'Month' }]} value={v} onChange={set} />],
    ['radio group', 'radio', 'aria-checked', (v: string, set: (v: string) => void) => <SegmentedPills options={[{ key: 'a', label: 'Day' }, { key: 'b', label: 'Week' }, { key: 'c', label: 'Month' }]} value={v} onChange={set} label="Span" />],
  ] as const)('%s: one Tab stop on the chosen option; the arrows, Home and End move focus and the choice', (_, role, state, draw) => {
    function Group() {
      const [v, setV] = useState('b');
      return draw(v, setV);
    }
    render(<Group />);
    const options = () => screen.getAllByRole(role);
    const stops = () => options().map((o) => o.getAttribute('tabindex'));
    const chosen = () => options().map((o) => o.getAttribute(state));
    expect(stops()).toEqual(['-1', '0', '-1']);
    expect(chosen()).toEqual(['false', 'true', 'false']);
    const press = (key: string) => {
      const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
      act(() => void (document.activeElement ?? document.body).dispatchEvent(e));
      return e.defaultPrevented;
    };
    options()[1].focus();
    expect(press('ArrowRight')).toBe(true);
    expect(chosen()).toEqual(['false', 'false', 'true']);
    expect(stops()).toEqual(['-1', '-1', '0']);
    expect(document.activeElement).toBe(options()[2]);
    // Past the last option the arrows wrap round.
    press('ArrowDown');
    expect(document.activeElement).toBe(options()[0]);
    expect(chosen()).toEqual(['true', 'false', 'false']);
    press('ArrowLeft');
    expect(document.activeElement).toBe(options()[2]);
    press('Home');
    press('End');
    press('ArrowUp');
    expect(document.activeElement).toBe(options()[1]);
    expect(stops()).toEqual(['-1', '0', '-1']);
    // Other keys are left to the page (Tab leaves the group).
    expect(press('Tab')).toBe(false);
  });

  it('a group whose value matches no option keeps its first option as the Tab stop', () => {
    render(<SegmentedPills options={[{ key: 1, label: 'One' }, { key: 2, label: 'Two' }]} value={3} onChange={() => undefined} />);
    expect(screen.getAllByRole('radio').map((o) => o.getAttribute('tabindex'))).toEqual(['0', '-1']);
  });

  it('life-area picker: an unknown selection shows nothing, an empty list opens empty, a choice closes first', () => {
    const calls: string[] = [];
    const { rerender } = render(
      <SpherePicker label="Life area" spheres={spheres} selectedId="gone" open onSelect={(id) => calls.push(`select:${id}`)} onOpenChange={(o) => calls.push(`open:${o}`)} />,
    );
    expect(screen.getAllByRole('option')).toHaveLength(2);
    expect(screen.getAllByRole('option').every((o) => o.getAttribute('aria-selected') === 'false')).toBe(true);
    expect(document.querySelector('[data-shortcuts-block]')).not.toBeNull();
    fireEvent.click(screen.getByText('Career'));
    expect(calls).toEqual(['open:false', 'select:s2']);

    rerender(<SpherePicker label="Life area" spheres={[]} open onSelect={() => {}} onOpenChange={() => {}} />);
    expect(screen.queryAllByRole('option')).toHaveLength(0);
  });

  it('life-area picker closes on Escape and on a click outside, not on the opening click', () => {
    vi.useFakeTimers();
    try {
      const onOpenChange = vi.fn();
      render(
        <>
          <Text testID="outside">elsewhere</Text>
          <SpherePicker label="Life area" spheres={spheres} selectedId="s1" open onSelect={() => {}} onOpenChange={onOpenChange} />
        </>,
      );
      fireEvent.click(screen.getByTestId('outside'));
      expect(onOpenChange).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(1));
      fireEvent.click(screen.getByTestId('outside'));
      expect(onOpenChange).toHaveBeenLastCalledWith(false);
      fireEvent.keyDown(document, { key: 'Escape' });
      expect(onOpenChange).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it('link values accept only open goals and stages', () => {
    const goals = [{ id: 'g1', status: 'active' }, { id: 'g2', status: 'archived' }] as never[];
    const plans = [{ id: 'p1', goalId: 'g1', status: 'active' }, { id: 'p2', goalId: 'g1', status: 'archived' }] as never[];
    const stages = [{ id: 'st1', planId: 'p1', status: 'active' }, { id: 'st2', planId: 'p2', status: 'pending' }, { id: 'st3', planId: 'p1', status: 'completed' }] as never[];
    expect(openGoalLink(goals, 'g1')).toBe('goal:g1');
    expect(openGoalLink(goals, 'g2')).toBeUndefined();
    expect(openStageLink(stages, plans, goals, 'st1')).toBe('stage:st1');
    expect(openStageLink(stages, plans, goals, 'st2')).toBeUndefined();
    expect(openStageLink(stages, plans, goals, 'st3')).toBeUndefined();
    expect(findStageInGoal(stages, plans, 'g1', 'st2')).toBe(stages[1]);
    expect(findStageInGoal(stages, plans, 'g2', 'st1')).toBeNull();
  });
});

describe('rows', () => {
  it('a pressable row shows its control and a chevron; a busy button ignores presses', () => {
    const onPress = vi.fn();
    render(<SettingRow title="Language" desc="English" onPress={() => {}} control={<RowButton label="Change" busy onPress={onPress} />} />);
    expect(screen.getByText('Language')).toBeTruthy();
    const btn = screen.getByRole('button', { name: 'Change' });
    expect(screen.queryByText('Change')).toBeNull();
    fireEvent.click(btn);
    expect(onPress).not.toHaveBeenCalled();
  });

  it('not found goes back, or replaces the route when there is no history', () => {
    const replace = vi.fn();
    render(
      <UiProvider goBack={() => false} replace={replace} locale="uk">
        <NotFound title="Завдання не знайдено" fallback="/tasks" />
      </UiProvider>,
    );
    expect(screen.getByText('Можливо, це видалили тут або на іншому пристрої.')).toBeTruthy();
    fireEvent.click(screen.getByText('Назад'));
    expect(replace).toHaveBeenCalledWith('/tasks');
  });

  it('a dot for a deleted life area renders nothing', () => {
    const { container } = render(<SphereDot sphereId="gone" spheres={spheres} />);
    expect(container.textContent).toBe('');
  });
});

describe('progress and XP', () => {
  it('clamps the bar and formats the label per locale', () => {
    render(
      <UiProvider locale="fr">
        <ProgressBar name="a" percent={130} />
        <ProgressBar name="b" percent={NaN} />
        <ProgressLabel percent={40} detail="3 sur 8" />
      </UiProvider>,
    );
    expect(screen.getAllByRole('progressbar').map((b) => b.getAttribute('aria-valuenow'))).toEqual(['100', '0']);
    expect(screen.getByText('40 %')).toBeTruthy();
    expect(screen.getByText('3 sur 8')).toBeTruthy();
  });

  it('shows zero XP without a plus', () => {
    const { container } = render(
      <>
        <XPBadge xp={0} />
        <XPInline xp={0} />
        <XPInline xp={25} />
      </>,
    );
    expect(screen.getByText('0 XP')).toBeTruthy();
    expect(container.textContent).toBe('0 XP0XP+25XP');
  });
});

describe('motion primitives', () => {
  // Under NODE_ENV=test React Native's Animated runs its mock driver, which ends every animation at
  // once; the motion itself is looked at in the browser gallery.
  it('a reveal ends in place and haptics do nothing', () => {
    render(
      <RevealView fromY={12} spring testID="r">
        <Text>hi</Text>
      </RevealView>,
    );
    const style = (screen.getByTestId('r') as HTMLElement).style;
    expect(style.opacity).toBe('1');
    expect(style.transform).toContain('translateY(0px)');
    expect(haptic('lift')).toBeUndefined();
  });
});

describe('help hints', () => {
  it('every topic has a title and a body in all seven locales, and a hint shows them in the current one', async () => {
    const { HELP } = await import('@/help/topics');
    const { HELP_TOPIC_IDS, HelpHint } = await import('@/components');
    for (const loc of ['en', 'ru', 'uk', 'ro', 'de', 'fr', 'es'] as const) {
      for (const id of HELP_TOPIC_IDS) {
        const topic = HELP[loc]?.[id];
        expect(topic?.title, `${loc}.${id}`).toBeTruthy();
        expect(topic!.body.length, `${loc}.${id}`).toBeGreaterThan(60);
        if (loc !== 'en') expect(topic!.body, `${loc}.${id} copies English`).not.toBe(HELP.en![id]!.body);
      }
    }
    expect(HELP.de!.loadNorm!.body).toContain('Schwer 5');
    render(
      <UiProvider locale="de">
        <HelpHint id="escrow" />
      </UiProvider>,
    );
    fireEvent.click(screen.getByRole('button'));
    expect(screen.getByRole('heading').textContent).toBe(HELP.de!.escrow!.title);
    expect(screen.getByText(HELP.de!.escrow!.body)).toBeTruthy();
  });
});
