// Whether an export could be imported back: the import refuses a text or a list past its limits.
import { IMPORT_MAX_CHARS, IMPORT_MAX_ROWS, IMPORT_TABLE_KEYS } from '@/store/import-validation';

export type ExportLimitProblem = { kind: 'chars'; size: number } | { kind: 'rows'; table: string; size: number } | null;

export function exportLimitProblem(text: string, state: object): ExportLimitProblem {
  for (const key of IMPORT_TABLE_KEYS) {
    const list = (state as Record<string, unknown>)[key];
    if (Array.isArray(list) && list.length > IMPORT_MAX_ROWS) return { kind: 'rows', table: key, size: list.length };
  }
  return text.length > IMPORT_MAX_CHARS ? { kind: 'chars', size: text.length } : null;
}
