// Rule texts far past anything a person writes: read without overflowing the stack, and a block whose
// rule is not read shows once, as a plain block, instead of taking the schedule or the start down.
import { describe, expect, it } from 'vitest';
import { getDb } from '@/db/client';
import * as schema from '@/db/schema';
import { expandBlocks, hasUnreadableRule, MAX_RECURRENCE_TEXT, parseRecurrence } from '@/rules/block-recurrence';
import type { Block } from '@/rules/types';
import { createAppStore } from '@/store';
import { setupStore } from '../store/harness';

const dates = (n: number) => Array.from({ length: n }, (_, i) => new Date(Date.UTC(2026, 0, 1) + i * 86_400_000).toISOString().slice(0, 10).replace(/-/g, '')).join(',');
const LONG = dates(200_000);

const block = (id: string, type: Block['type'], rule: string | undefined, isRecurring = true): Block =>
  ({
    id, type, title: id, start: '2026-03-02T09:00:00.000Z', end: '2026-03-02T10:00:00.000Z', isRecurring, recurrenceRule: rule,
    timeZone: 'UTC', createdAt: '2026-03-01T00:00:00.000Z', updatedAt: '2026-03-01T00:00:00.000Z',
  }) as Block;

describe('long recurrence lines', () => {
  it.each([
    ['RDATE', `RDATE;VALUE=DATE:${LONG}`, 'rdates'],
    ['EXDATE', `RRULE:FREQ=DAILY\nEXDATE;VALUE=DATE:${LONG}`, 'exdates'],
  ] as const)('one %s line of 200,000 values is read whole', (_name, text, list) => {
    const rec = parseRecurrence(text);
    expect(rec.supported).toBe(true);
    expect(rec[list]).toHaveLength(200_000);
  });

  it.each([
    ['a 200,000-value RDATE line', `RRULE:FREQ=DAILY\nRDATE;VALUE=DATE:${LONG}`],
    ['a 125,000-value EXDATE line', `RRULE:FREQ=DAILY\nEXDATE;VALUE=DATE:${dates(125_000)}`],
    ['a rule past the dialect', 'RRULE:FREQ=SECONDLY'],
    ['no rule at all', undefined],
  ])('a block with %s shows once, as a plain block, beside a readable series', (_name, rule) => {
    const odd = block('odd', 'rest', rule);
    const daily = block('daily', 'free', 'RRULE:FREQ=DAILY;COUNT=3');
    const out = expandBlocks([odd, daily], Date.UTC(2026, 2, 1), Date.UTC(2026, 2, 10));
    expect(out.filter((b) => b.id === 'odd')).toEqual([odd]);
    expect(out.filter((b) => b.id === 'daily')).toHaveLength(3);
    expect(hasUnreadableRule(odd)).toBe(true);
    expect(hasUnreadableRule(daily)).toBe(false);
    expect(hasUnreadableRule(block('single', 'free', undefined, false))).toBe(false);
  });

  it('a text just within the bound is still expanded', () => {
    const text = `RRULE:FREQ=DAILY;COUNT=2\nRDATE;VALUE=DATE:${dates(20_000)}`;
    expect(text.length).toBeLessThan(MAX_RECURRENCE_TEXT);
    const out = expandBlocks([block('within', 'free', text)], Date.UTC(2026, 0, 1), Date.UTC(2026, 0, 11));
    expect(out.length).toBe(10);
  });

  it('the store starts with a busy and a rest block carrying such lines', async () => {
    const h = await setupStore({ hydrate: false });
    const rule = `RRULE:FREQ=DAILY\nRDATE;VALUE=DATE:${LONG}`;
    for (const [id, type] of [['busy', 'free'], ['rest', 'rest']] as const) {
      await getDb().insert(schema.blocks).values({ ...block(id, type, rule), dirty: false } as never);
    }
    const store = createAppStore();
    await store.getState().hydrate();
    expect(store.getState().ready).toBe(true);
    expect(store.getState().dbError).toBeNull();
    expect(store.getState().blocks.map((b) => b.id).sort()).toEqual(['busy', 'rest']);
    void h;
  });
});
