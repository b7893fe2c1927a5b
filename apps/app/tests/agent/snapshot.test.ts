// The snapshot the system message carries, and the paragraphs of the prompt that depend on it.
import { describe, expect, it } from 'vitest';
import { buildSnapshot, type AgentSnapshot, type SnapshotInput } from '@/agent/snapshot';
import { systemPrompt } from '@/agent/prompt';
import { DEFAULT_SETTINGS, makeEntry } from '@/rules';
import { selectQuestsWithProgress } from '@/store/quests';
import type { Block, Goal, LedgerEntry, Plan, Quest, Stage } from '@/rules/types';
import { local, task } from '../rules/helpers';

const input = (over: Partial<SnapshotInput> = {}): SnapshotInput => ({
  now: new Date(local(2026, 3, 10, 2, 30)),
  locale: 'en',
  timeFormat: '24h',
  settings: { ...DEFAULT_SETTINGS, dayStartHour: 4 },
  tasks: [], goals: [], plans: [], stages: [], habits: [], blocks: [], quests: [], ledger: [],
  ...over,
});

const block = (over: Partial<Block>): Block => ({
  id: 'b', start: local(2026, 3, 9, 9), end: local(2026, 3, 9, 10), type: 'free', isRecurring: false, createdAt: local(2026, 1, 1), ...over,
});
const goal = (id: string): Goal => ({ id, title: id, status: 'active', createdAt: local(2026, 1, 1) }) as unknown as Goal;
const plan = (id: string, goalId: string, status: Plan['status']): Plan => ({ id, title: id, goalId, status }) as unknown as Plan;
const stage = (id: string, planId: string, order: number, status: Stage['status']): Stage =>
  ({ id, title: id, planId, order, status }) as unknown as Stage;

describe('buildSnapshot', () => {
  it('takes the logical day: at 02:30 with the day starting at 4 it is still yesterday, and the deadline decides', () => {
    const tasks = [
      task({ id: 'tonight', deadline: local(2026, 3, 10, 3, 0) }),
      task({ id: 'tomorrow', deadline: local(2026, 3, 11, 12), scheduledStart: local(2026, 3, 9, 12) }),
      task({ id: 'started', scheduledStart: local(2026, 3, 9, 18) }),
      task({ id: 'closed', status: 'done', deadline: local(2026, 3, 9, 12) }),
      ...Array.from({ length: 25 }, (_, i) => task({ id: `many${i}`, deadline: local(2026, 3, 9, 20) })),
    ];
    const s = buildSnapshot(input({ tasks }));
    expect(s.dayKey).toBe('2026-03-09');
    expect(s.todayTasks).toHaveLength(20);
    expect(s.todayTasks.slice(0, 2).map((t) => t.id)).toEqual(['tonight', 'started']);
    expect(s.counts.openTasks).toBe(28);
  });

  it('shows a repeating block on every day of its series, and counts its rest in the day load', () => {
    const blocks = [
      block({ id: 'walk', type: 'rest', title: 'Walk', isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY', timeZone: '',
        start: local(2026, 3, 1, 12), end: local(2026, 3, 1, 13) }),
      block({ id: 'once', start: local(2026, 3, 9, 9), end: local(2026, 3, 9, 10) }),
      block({ id: 'elsewhere', start: local(2026, 3, 12, 9), end: local(2026, 3, 12, 10) }),
    ];
    const s = buildSnapshot(input({ blocks }));
    expect(s.todayBlocks.map((b) => [b.id, b.start])).toEqual([
      ['walk', local(2026, 3, 9, 12)],
      ['once', local(2026, 3, 9, 9)],
    ]);
    expect(s.todayBlocks[0].title).toBe('Walk');
    expect(s.todayLoad.restPresent).toBe(true);
  });

  it('names the active stage of the active plan, else of the last plan still open; archived plans give none', () => {
    const s = buildSnapshot(input({
      goals: [goal('g1'), goal('g2'), goal('g3')],
      plans: [plan('p1', 'g1', 'archived'), plan('p2', 'g2', 'completed'), plan('p3', 'g2', 'completed'), plan('p4', 'g3', 'active'), plan('p5', 'g3', 'completed')],
      stages: [stage('s1', 'p1', 0, 'active'), stage('s2', 'p2', 0, 'active'), stage('s3b', 'p3', 2, 'active'), stage('s3a', 'p3', 1, 'active'), stage('s5', 'p5', 0, 'active')],
    }));
    expect(s.activeGoals.map((g) => g.currentStage)).toEqual([undefined, 's3a', undefined]);
    expect(s.activeGoals[0]).not.toHaveProperty('currentStage');
  });

  it('counts finished, unclaimed quests as the quest list shows them', () => {
    const quest = (id: string, target: number, rewardClaimed = false, periodEnd = '2026-03-10T04:00:00'): Quest => ({
      id, scope: 'daily', title: id, kind: 'earnXp', target, bonusXp: 10, bonusCoins: 2, status: 'active',
      periodStart: '2026-03-09T04:00:00', periodEnd, rewardClaimed, createdAt: local(2026, 3, 9, 4),
    });
    const ledger = [makeEntry({ sourceType: 'task', sourceId: 't', xpDelta: 30 }, local(2026, 3, 9, 12))] as LedgerEntry[];
    const now = new Date(local(2026, 3, 10, 2, 30));
    const quests = selectQuestsWithProgress({
      tasks: [], habits: [], ledger, settings: { dayStartHour: 4 },
      quests: [quest('done', 20), quest('claimed', 20, true), quest('short', 50), quest('over', 20, false, '2026-03-09T05:00:00')],
    }, now);
    expect(quests.map((q) => q.status)).toEqual(['done', 'done', 'active', 'expired']);
    expect(buildSnapshot(input({ quests, ledger, now })).counts.unclaimedQuests).toBe(1);
  });
});

describe('systemPrompt', () => {
  const snap = (over: Partial<AgentSnapshot>): AgentSnapshot => ({ ...buildSnapshot(input()), ...over });

  it.each([
    [-300, 'UTC-300 minutes', '2026-03-10T02:30:00-05:00'],
    [0, 'UTC+0 minutes', '2026-03-10T07:30:00+00:00'],
    [180, 'UTC+180 minutes', '2026-03-10T10:30:00+03:00'],
  ])('writes the offset %i as %s and the time in local form', (offset, text, nowLocal) => {
    const p = systemPrompt(snap({ utcOffsetMinutes: offset, nowIso: '2026-03-10T07:30:00.000Z' }));
    expect(p).toContain(text);
    expect(p).toContain(`Current timestamp: ${nowLocal}`);
  });

  it('has seventeen paragraphs, follows the time style and the language, and carries the snapshot as compact JSON', () => {
    const p = systemPrompt(snap({ timeFormat: '12h', locale: 'de' }));
    const paragraphs = p.split('\n\n');
    expect(paragraphs).toHaveLength(17);
    expect(paragraphs[4]).toContain('otherwise in German');
    expect(paragraphs[7]).toContain('12-hour (1:05 PM, 12:00 AM)');
    expect(paragraphs[7]).toContain('Tool arguments keep 24-hour HH:MM regardless.');
    const json = JSON.parse(paragraphs[9].replace('Current state snapshot (JSON): ', ''));
    expect(json.dayKey).toBe('2026-03-09');
    expect(paragraphs[9]).not.toContain('\n');
    expect(paragraphs[5]).toContain('The user\'s day starts at 4:00');
  });
});
