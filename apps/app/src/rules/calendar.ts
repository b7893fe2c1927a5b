// Zone-free calendar arithmetic on day numbers (days since 1970-01-01 in the proleptic
// Gregorian calendar). Local-time questions stay in dates.ts.

const KEY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

export function pad2(n: number): string {
  return n < 10 && n >= 0 ? `0${n}` : String(n);
}

function pad4(n: number): string {
  const s = String(n);
  return s.length >= 4 ? s : '0000'.slice(s.length) + s;
}

export function isLeapYear(y: number): boolean {
  return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0;
}

export function daysInMonth(y: number, month1: number): number {
  if (month1 === 2) return isLeapYear(y) ? 29 : 28;
  return month1 === 4 || month1 === 6 || month1 === 9 || month1 === 11 ? 30 : 31;
}

/** Day number of a calendar date (month 1-12); inputs are trusted whole numbers. */
export function daysFromCivil(y: number, m: number, d: number): number {
  const yy = m <= 2 ? y - 1 : y;
  const era = Math.floor(yy / 400);
  const yoe = yy - era * 400;
  const doy = Math.floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

export function civilFromDays(z: number): [number, number, number] {
  const zz = z + 719468;
  const era = Math.floor(zz / 146097);
  const doe = zz - era * 146097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const d = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const m = mp < 10 ? mp + 3 : mp - 9;
  return [yoe + era * 400 + (m <= 2 ? 1 : 0), m, d];
}

export function keyFromParts(y: number, m: number, d: number): string {
  return `${pad4(y)}-${pad2(m)}-${pad2(d)}`;
}

export function keyFromDays(z: number): string {
  const [y, m, d] = civilFromDays(z);
  return keyFromParts(y, m, d);
}

/** Strict: exactly YYYY-MM-DD naming a real calendar date, else null. */
export function strictParts(value: unknown): [number, number, number] | null {
  if (typeof value !== 'string') return null;
  const m = KEY_RE.exec(value);
  if (!m) return null;
  const y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return null;
  return [y, mo, d];
}

/**
 * Lenient reading used by arithmetic: "YYYY", "YYYY-MM" and "YYYY-MM-DD" with a missing month or
 * day read as 1; values that roll over (month 13, day 31 of a 30-day month) roll like a date
 * does. Anything else is null.
 */
export function lenientParts(value: unknown): [number, number, number] | null {
  if (typeof value !== 'string') return null;
  const m = /^(\d{4})(?:-(\d{1,2}))?(?:-(\d{1,2}))?/.exec(value.trim());
  if (!m) return null;
  const y = Number(m[1]);
  const mo = m[2] === undefined ? 1 : Number(m[2]);
  const d = m[3] === undefined ? 1 : Number(m[3]);
  if (mo === 0 || d === 0) return null;
  if (mo <= 12 && d <= daysInMonth(y, mo)) return [y, mo, d];
  return civilFromDays(daysFromCivil(y, 1, 1) + monthOffsetDays(y, mo) + d - 1);
}

function monthOffsetDays(y: number, mo: number): number {
  const yy = y + Math.floor((mo - 1) / 12);
  const mm = ((mo - 1) % 12) + 1;
  return daysFromCivil(yy, mm, 1) - daysFromCivil(y, 1, 1);
}

/** Day number of a day key, or NaN when it is not readable. */
export function daysOfKey(key: unknown): number {
  const p = lenientParts(key);
  return p ? daysFromCivil(p[0], p[1], p[2]) : NaN;
}

/** 0 = Monday … 6 = Sunday of a day number. */
export function weekdayOfDays(z: number): number {
  return (((z + 3) % 7) + 7) % 7; // 1970-01-01 was a Thursday
}
