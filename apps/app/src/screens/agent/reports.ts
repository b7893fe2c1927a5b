// Reports about assistant answers: a row in the backend's report table, or, when that fails, an e-mail
// draft to the support address. Lengths count whole Unicode characters, as the table's checks do.
import { getSupabase, isSyncConfigured } from '@/auth/client';
import { openExternalUrl } from '@/chrome/screen';

export const REPORT_REASONS = ['offensive', 'harmful', 'wrong', 'other'] as const;
export type ReportReason = (typeof REPORT_REASONS)[number];
export const REPORT_LIMITS = Object.freeze({ text: 8000, comment: 2000, short: 200 });
export const REPORT_SUBJECT = 'Agent answer report';
export const REPORT_EMAIL = 'support@tallowind.app';
export const REPORT_TIMEOUT_MS = 10_000;
export const MAILTO_MAX = 1800;
export const MAILTO_COMMENT_MAX = 600;

export interface AnswerReport {
  reason: ReportReason;
  comment: string;
  prompt: string;
  answer: string;
  model: string;
  appVersion: string;
}

export interface ReportRow {
  reason: ReportReason;
  comment: string | null;
  prompt: string | null;
  answer: string;
  model: string;
  app_version: string;
}

const cut = (text: string, max: number) => {
  const chars = Array.from(text);
  return chars.length <= max ? text : chars.slice(0, max).join('');
};

export function reportRow(r: AnswerReport): ReportRow {
  const comment = r.comment.trim();
  const prompt = r.prompt.trim();
  return {
    reason: r.reason,
    comment: comment ? cut(comment, REPORT_LIMITS.comment) : null,
    prompt: prompt ? cut(prompt, REPORT_LIMITS.text) : null,
    answer: cut(r.answer, REPORT_LIMITS.text),
    model: cut(r.model, REPORT_LIMITS.short),
    app_version: cut(r.appVersion, REPORT_LIMITS.short),
  };
}

/** The longest prefix (in whole characters) that, followed by "...", still fits; the text itself when it fits. */
export function shortenToFit(text: string, fits: (candidate: string) => boolean): string {
  if (fits(text)) return text;
  const chars = Array.from(text);
  let lo = 0;
  let hi = chars.length;
  let best = -1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (fits(chars.slice(0, mid).join('') + '...')) {
      best = mid;
      lo = mid + 1;
    } else hi = mid - 1;
  }
  return best < 0 ? '...' : chars.slice(0, best).join('') + '...';
}

function mailto(comment: string, r: AnswerReport, answer: string): string {
  const lines = [comment || 'Please describe the problem here:', '', '', '---'];
  if (r.reason) lines.push(`Reason: ${r.reason}`);
  lines.push(`Model: ${r.model}`, `App version: ${r.appVersion}`, '', 'Answer:', answer);
  return `mailto:${REPORT_EMAIL}?subject=${encodeURIComponent(REPORT_SUBJECT)}&body=${encodeURIComponent(lines.join('\n'))}`;
}

export function buildReportMailto(r: AnswerReport): string {
  const comment = shortenToFit(r.comment.trim(), (c) => encodeURIComponent(c).length <= MAILTO_COMMENT_MAX);
  const answer = shortenToFit(r.answer, (a) => mailto(comment, r, a).length <= MAILTO_MAX);
  return mailto(comment, r, answer);
}

export type ReportInsert = (row: ReportRow, signal: AbortSignal) => Promise<{ error: unknown }>;

const backendInsert: ReportInsert = async (row, signal) => {
  if (!isSyncConfigured()) return { error: new Error('no backend configured') };
  return getSupabase().from('ai_reports').insert(row).abortSignal(signal);
};

export interface ReportDeps {
  insert?: ReportInsert;
  openUrl?: (url: string) => Promise<void> | void;
  timeoutMs?: number;
}

export async function submitAiReport(r: AnswerReport, deps: ReportDeps = {}): Promise<'sent' | 'email'> {
  const insert = deps.insert ?? backendInsert;
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  // The time-out both aborts the request and settles the wait, in case the request ignores the signal.
  const timedOut = new Promise<{ error: unknown }>((resolve) => {
    timer = setTimeout(() => {
      controller.abort();
      resolve({ error: new Error('timed out') });
    }, deps.timeoutMs ?? REPORT_TIMEOUT_MS);
  });
  try {
    const { error } = await Promise.race([insert(reportRow(r), controller.signal), timedOut]);
    if (!error) return 'sent';
  } catch {
    // any failure falls back to the draft
  } finally {
    clearTimeout(timer);
  }
  try {
    await (deps.openUrl ?? openExternalUrl)(buildReportMailto(r));
  } catch (err) {
    console.warn('[report] could not open the e-mail draft', err);
  }
  return 'email';
}

interface PromptItem {
  id: string;
  role: string;
  text: string;
}

/** The text of the nearest user item before the item with this id; empty when there is none. */
export function promptBefore(items: readonly PromptItem[], id: string): string {
  const at = items.findIndex((m) => m.id === id);
  for (let i = at - 1; i >= 0; i--) if (items[i].role === 'user') return items[i].text;
  return '';
}
