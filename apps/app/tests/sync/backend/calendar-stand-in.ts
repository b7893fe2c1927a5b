// The calendar service stand-in for the tests and benchmarks: started from build/calendar, its
// switches, calls as another client of the account, and the desktop shell's loopback and browser.
import { spawn, type ChildProcess } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { LoopbackShell } from '@/auth/loopback';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../../../..');

export interface CalendarStandIn {
  url: string;
  child: ChildProcess;
}

export function startCalendar(): Promise<CalendarStandIn> {
  const bin = process.env.TALLOWIND_CALENDAR_BIN || path.join(root, 'build/calendar/tallowind-calendar');
  return new Promise((resolve, reject) => {
    const child = spawn(bin, ['--client', 'desktop-id:desktop-secret', '--email', 'planner@example.com', '--exit-with-parent'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout!.on('data', (d) => {
      out += d;
      const m = /TALLOWIND_CALENDAR_URL=(\S+)\nready/.exec(out);
      if (m) resolve({ url: m[1], child });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`calendar stand-in exited ${code}`)));
  });
}

export const admin = async (cal: CalendarStandIn, method: string, sub: string, body?: unknown) => {
  const res = await fetch(`${cal.url}/admin/${sub}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
  return res.json();
};

/** The test's own calls to the service, as another client of the same account would make them. */
export async function remote(cal: CalendarStandIn, method: string, p: string, body?: unknown) {
  const { access_token } = await admin(cal, 'POST', 'access-token', {});
  const res = await fetch(`${cal.url}/calendar/v3${p}`, {
    method,
    headers: { authorization: `Bearer ${access_token}`, 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return res.status === 204 ? null : res.json();
}

export type Ev = { id: string; summary?: string; status?: string };
export async function events(cal: CalendarStandIn): Promise<Ev[]> {
  const state = await admin(cal, 'GET', 'state');
  return state.calendars[0].events;
}

// The desktop shell's loopback listener and system browser: the consent page is fetched and its
// redirect handed to the listener, as the browser would deliver it.
export const shell: LoopbackShell = (() => {
  let handler: ((url: string) => void) | null = null;
  return {
    start: async () => 40321,
    onUrl: (h) => {
      handler = h;
      return () => (handler = null);
    },
    cancel: async () => {},
    openUrl: async (url) => {
      const res = await fetch(url, { redirect: 'manual' });
      const to = res.headers.get('location');
      if (!to) throw new Error(`consent page answered ${res.status}`);
      handler?.(to);
    },
  };
})();

