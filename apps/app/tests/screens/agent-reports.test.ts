// Answer reports: what the backend row holds, the e-mail draft's bounds, and every failure ending in the draft.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildReportMailto, MAILTO_MAX, promptBefore, reportRow, submitAiReport, type AnswerReport } from '@/screens/agent/reports';

vi.mock('@/chrome/screen', () => ({ openExternalUrl: vi.fn() }));

const report = (p: Partial<AnswerReport> = {}): AnswerReport => ({
  reason: 'wrong', comment: '', prompt: 'What is due?', answer: 'Nothing.', model: 'qwen/qwen3.8-27b', appVersion: '0.1.0', ...p,
});
const bodyOf = (link: string) => decodeURIComponent(link.slice(link.indexOf('&body=') + 6));

afterEach(() => vi.useRealTimers());

describe('the stored row', () => {
  it('cuts by whole characters, trims the comment and prompt, and stores empties as null', () => {
    const astral = '\u{1F600}'.repeat(8001);
    const row = reportRow(report({ answer: astral, comment: '  ', prompt: '  hi  ', model: 'm'.repeat(250) }));
    expect(Array.from(row.answer)).toHaveLength(8000);
    expect(row.answer.endsWith('\u{1F600}')).toBe(true);
    expect(row.comment).toBeNull();
    expect(row.prompt).toBe('hi');
    expect(row.model).toHaveLength(200);
    expect(reportRow(report({ prompt: '' })).prompt).toBeNull();
  });
});

describe('the e-mail draft', () => {
  it('keeps a long answer and a long comment within their bounds, ending in "..."', () => {
    const link = buildReportMailto(report({ answer: 'a'.repeat(9000), comment: 'é'.repeat(2000) }));
    expect(link.length).toBeLessThanOrEqual(MAILTO_MAX);
    expect(link.length).toBeGreaterThan(MAILTO_MAX - 10);
    const body = bodyOf(link);
    const comment = body.split('\n')[0];
    expect(comment.endsWith('...')).toBe(true);
    expect(encodeURIComponent(comment).length).toBeLessThanOrEqual(600);
    expect(body).toMatch(/Answer:\na+\.\.\.$/);
  });

  it('asks for a description when the details are empty and leaves the prompt out', () => {
    const link = buildReportMailto(report({ prompt: 'secret question' }));
    expect(link.startsWith('mailto:support@tallowind.app?subject=Agent%20answer%20report&body=')).toBe(true);
    expect(bodyOf(link)).toBe('Please describe the problem here:\n\n\n---\nReason: wrong\nModel: qwen/qwen3.8-27b\nApp version: 0.1.0\n\nAnswer:\nNothing.');
  });
});

describe('submitting', () => {
  it('answers "sent" when the insert succeeds, and opens nothing', async () => {
    const openUrl = vi.fn();
    const insert = vi.fn(async (_row: unknown, _signal: AbortSignal) => ({ error: null }));
    await expect(submitAiReport(report({ comment: ' odd ' }), { insert, openUrl })).resolves.toBe('sent');
    expect(insert.mock.calls[0][0]).toMatchObject({ reason: 'wrong', comment: 'odd', prompt: 'What is due?', app_version: '0.1.0' });
    expect(openUrl).not.toHaveBeenCalled();
  });

  it.each([
    ['an error answer', async () => ({ error: { message: 'denied' } })],
    ['a thrown failure', async () => { throw new Error('offline'); }],
  ])('%s opens the draft', async (_n, insert) => {
    const openUrl = vi.fn();
    await expect(submitAiReport(report(), { insert, openUrl })).resolves.toBe('email');
    expect(openUrl.mock.calls[0][0]).toMatch(/^mailto:/);
  });

  it('an insert that takes 11 seconds is aborted at 10 and the draft opens', async () => {
    vi.useFakeTimers();
    const openUrl = vi.fn();
    let signal: AbortSignal | undefined;
    const insert = (_row: unknown, s: AbortSignal) => {
      signal = s;
      return new Promise<{ error: unknown }>((resolve) => setTimeout(() => resolve({ error: null }), 11_000));
    };
    const done = submitAiReport(report(), { insert, openUrl });
    await vi.advanceTimersByTimeAsync(9_999);
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(done).resolves.toBe('email');
    expect(signal?.aborted).toBe(true);
    expect(openUrl).toHaveBeenCalledOnce();
  });
});

describe('the prompt before an answer', () => {
  const items = [
    { id: 'a0', role: 'assistant', text: 'Hello' },
    { id: 'u1', role: 'user', text: 'first' },
    { id: 't1', role: 'tool', text: '' },
    { id: 'a1', role: 'assistant', text: 'answer' },
  ];
  it.each([['a1', 'first'], ['a0', ''], ['missing', '']])('%s → "%s"', (id, want) => {
    expect(promptBefore(items, id)).toBe(want);
  });
});
