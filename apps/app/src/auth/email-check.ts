// Checks a new address passes before an account is created: shape, throw-away domains and a DNS
// test that the domain can receive mail. The DNS test never blocks a sign-up by failing itself.
import { authSettings } from './config';

export function isPlausibleEmail(text: string): boolean {
  return /^[^\s@]+@[^\s@]+\.(?:[A-Za-z]{2,63}|xn--[A-Za-z0-9-]{1,59})$/.test(text.trim());
}

export function emailDomain(address: string): string {
  return address.slice(address.lastIndexOf('@') + 1).trim().toLowerCase();
}

const isAscii = (s: string) => /^\p{ASCII}*$/u.test(s);

export function asciiDomain(domain: string): string | null {
  if (isAscii(domain)) return domain;
  try {
    const host = new URL(`http://${domain}/`).hostname;
    return isAscii(host) ? host : null;
  } catch {
    return null;
  }
}

export function isDisposableDomain(domain: string, blocklist: ReadonlySet<string>): boolean {
  const labels = domain.split('.');
  for (let i = 0; i < labels.length - 1; i++) {
    if (blocklist.has(labels.slice(i).join('.'))) return true;
  }
  return false;
}

interface DohAnswer {
  Status: number;
  Answer?: { type: number; data: string }[];
}

const DOH_TIMEOUT_MS = 4000;

export async function canReceiveMail(domain: string, fetchImpl: typeof fetch = globalThis.fetch): Promise<boolean> {
  const a = asciiDomain(domain);
  if (a === null) return true;
  const ctl = new AbortController();
  const timer = setTimeout(() => ctl.abort(), DOH_TIMEOUT_MS);
  const ask = async (type: string): Promise<DohAnswer> => {
    const url = `${authSettings().dohUrl}?name=${encodeURIComponent(a)}&type=${type}`;
    const res = await fetchImpl(url, { headers: { accept: 'application/dns-json' }, signal: ctl.signal });
    if (!res.ok) throw new Error(`doh ${res.status}`);
    const body = (await res.json()) as DohAnswer;
    if (typeof body?.Status !== 'number') throw new Error('doh answer');
    return body;
  };
  // Each request settles on the abort; the race keeps a resolver that ignores the signal from
  // holding the check past its time.
  const timeout = new Promise<never>((_, reject) => ctl.signal.addEventListener('abort', () => reject(new Error('doh timeout'))));
  try {
    const [mx, aRec, aaaa] = await Promise.race([Promise.all([ask('MX'), ask('A'), ask('AAAA')]), timeout]);
    if (mx.Status === 3) return false;
    if (mx.Status !== 0) return true;
    const mxRecords = (mx.Answer ?? []).filter((r) => r.type === 15);
    if (mxRecords.length > 0) return !mxRecords.every((r) => /^0 \.?$/.test(String(r.data).trim()));
    if (aRec.Status === 3) return false;
    if (aRec.Status !== 0) return true;
    if ((aRec.Answer ?? []).some((r) => r.type === 1)) return true;
    if (aaaa.Status !== 0) return true;
    return (aaaa.Answer ?? []).some((r) => r.type === 28);
  } catch {
    return true;
  } finally {
    clearTimeout(timer);
  }
}

let blocklist: Promise<ReadonlySet<string>> | null = null;

function loadBlocklist(): Promise<ReadonlySet<string>> {
  if (!blocklist) {
    blocklist = import('disposable-email-domains').then((m) => {
      const list = ((m as { default?: unknown }).default ?? m) as string[];
      return new Set(list);
    });
    blocklist.catch(() => {
      blocklist = null;
    });
  }
  return blocklist;
}

export async function checkSignupEmail(address: string, fetchImpl: typeof fetch = globalThis.fetch): Promise<'disposable' | 'undeliverable' | null> {
  const d = emailDomain(address);
  let list: ReadonlySet<string> | null;
  try {
    list = await loadBlocklist();
  } catch {
    list = null;
  }
  if (list && isDisposableDomain(d, list)) return 'disposable';
  return (await canReceiveMail(d, fetchImpl)) ? null : 'undeliverable';
}
