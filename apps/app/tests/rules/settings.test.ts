// Settings defaults and stored rows, difficulty tables, presets, the first-run derivations.
import { describe, expect, it } from 'vitest';
import {
  DEFAULT_SETTINGS,
  deriveFirstSteps,
  DIFFICULTY_LABELS,
  DIFFICULTY_LEVELS,
  hasLocalData,
  LOCALES,
  parseEstimate,
  PENALTIES_OFF_COPY,
  QUALITY_LABELS,
  settingsFromRow,
  shouldOfferAccount,
  shouldShowWelcome,
  spherePresets,
  welcomeSteps,
} from '@/rules';
import { habit, task } from './helpers';

describe('settings', () => {
  it('overlays a stored row on the defaults, with an old row lacking the pause columns', () => {
    const row = { ...DEFAULT_SETTINGS, pauseMode: true, dayStartHour: 6, pauseRanges: undefined, uiScale: undefined } as never;
    const s = settingsFromRow(row);
    expect(s).toMatchObject({ pauseMode: true, dayStartHour: 6, pauseRanges: [], uiScale: 1 });
    expect(settingsFromRow(null)).toEqual({ ...DEFAULT_SETTINGS, escrow: { ...DEFAULT_SETTINGS.escrow }, questCount: { ...DEFAULT_SETTINGS.questCount }, pauseRanges: [] });
  });

  it('reads damaged fields as their defaults and keeps sync columns', () => {
    const s = settingsFromRow({
      id: 'singleton', dirty: true, updatedAt: '2026-01-01T00:00:00.000Z',
      dayStartHour: 27.5, dailyNormWeight: -3, penaltyDailyCap: Number.NaN,
      escrow: { enabled: 'yes', payoutPercent: 60 }, pauseRanges: [{ from: '2026-03-01', to: null }, { from: 'bad', to: null }, 7],
    } as never);
    expect(s).toMatchObject({
      id: 'singleton', dirty: true, updatedAt: '2026-01-01T00:00:00.000Z',
      dayStartHour: 23, dailyNormWeight: 15, penaltyDailyCap: 100,
      escrow: { enabled: false, payoutPercent: 50 }, pauseRanges: [{ from: '2026-03-01', to: null }],
    });
  });

  it('does not let a caller change the defaults', () => {
    expect(Object.isFrozen(DEFAULT_SETTINGS)).toBe(true);
    expect(Object.isFrozen(DEFAULT_SETTINGS.escrow)).toBe(true);
  });
});

describe('difficulty and presets', () => {
  it.each([
    ['45', 45], ['90 min', 90], ['12.7', 12], [' 30', 30], ['2000', 1440],
    ['0', undefined], ['-5', undefined], ['abc', undefined], ['', undefined],
  ])('parseEstimate(%j) → %j', (text, out) => {
    expect(parseEstimate(text)).toBe(out);
  });

  it('names levels, qualities, presets and the penalty notice in every locale', () => {
    for (const l of LOCALES) {
      for (const d of DIFFICULTY_LEVELS) expect(DIFFICULTY_LABELS[l][d]).toBeTruthy();
      expect(Object.values(QUALITY_LABELS[l]).every(Boolean)).toBe(true);
      expect(PENALTIES_OFF_COPY[l].hint && PENALTIES_OFF_COPY[l].off).toBeTruthy();
    }
    const ro = spherePresets('ro');
    const en = spherePresets('en');
    expect(ro.map((p) => [p.colorKey, p.icon])).toEqual(en.map((p) => [p.colorKey, p.icon]));
    expect(en.map((p) => p.name)).toEqual(['Career', 'Health', 'Finance', 'Relationships', 'Growth', 'Rest']);
    expect(ro[0].name).toBe('Carieră');
  });
});

describe('welcome and first steps', () => {
  it('shows the welcome only on a fresh device without goals or tasks', () => {
    expect(shouldShowWelcome({ seen: false, goalCount: 0, taskCount: 0 })).toBe(true);
    expect(shouldShowWelcome({ seen: true, goalCount: 0, taskCount: 0 })).toBe(false);
    expect(shouldShowWelcome({ seen: false, goalCount: 0, taskCount: 1 })).toBe(false);
  });

  it('offers an account only when sync is there and nothing local exists', () => {
    const empty = { goals: [], plans: [], stages: [], tasks: [], habits: [], rewards: [], blocks: [], routines: [] };
    const offer = shouldOfferAccount({ syncConfigured: true, signedIn: false, hasLocalData: hasLocalData(empty) });
    expect(welcomeSteps({ account: offer, reminders: true })).toEqual(['account', 'name', 'spheres', 'reminders']);
    const routine = hasLocalData({ ...empty, routines: [{}] });
    expect(welcomeSteps({ account: shouldOfferAccount({ syncConfigured: true, signedIn: false, hasLocalData: routine }), reminders: false })).toEqual(['name', 'spheres']);
    expect(shouldOfferAccount({ syncConfigured: false, signedIn: false, hasLocalData: false })).toBe(false);
    expect(shouldOfferAccount({ syncConfigured: true, signedIn: true, hasLocalData: false })).toBe(false);
  });

  it('derives the seven first steps in order', () => {
    const steps = deriveFirstSteps({ goals: [], stages: [], tasks: [task({ status: 'open' })], habits: [habit({ checkIns: ['2026-03-05'] })], rewards: [], blocks: [] });
    expect(steps.map((s) => s.id)).toEqual(['goal', 'stages', 'taskDone', 'habit', 'habitCheckIn', 'reward', 'block']);
    expect(steps.filter((s) => s.done).map((s) => s.id)).toEqual(['habit', 'habitCheckIn']);
  });
});
