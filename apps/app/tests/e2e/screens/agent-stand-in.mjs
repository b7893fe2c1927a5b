// The chat-completion stand-in for the assistant's rounds: started once per round, scripted turn by turn,
// and the page-side fetch shim that sends the service's requests to it.
import { spawn } from 'node:child_process';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../../../..');

export const STAND_IN_KEY = 'sk-or-test';

export async function startChat() {
  const bin = process.env.TALLOWIND_CHAT_BIN || path.join(root, 'build/chat/tallowind-chat');
  const child = spawn(bin, ['--exit-with-parent'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`chat stand-in exited (${code})`)));
    child.stdout.on('data', (d) => {
      out += d;
      const m = /TALLOWIND_CHAT_URL=(\S+)/.exec(out);
      if (m && out.includes('ready')) resolve(m[1]);
    });
  });
  const admin = async (method, sub, body) => {
    const res = await fetch(`${url}/admin/${sub}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
    const text = await res.text();
    return text ? JSON.parse(text) : null;
  };
  return {
    url,
    /** The next answers, in order; each turn is the stand-in's script form. */
    script: (turns) => admin('POST', 'script', { turns }),
    state: () => admin('GET', 'state'),
    requests: () => admin('GET', 'requests'),
    stop: () => child.kill('SIGTERM'),
  };
}

/** Page script: requests to the service's address go to the stand-in instead (the page's own fetch). */
export const redirectScript = (url) => `
  if (!window.__chatShim) {
    window.__chatShim = true;
    const real = window.fetch.bind(window);
    window.fetch = (input, init) => {
      const u = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
      return real(u.startsWith('https://openrouter.ai/') ? ${JSON.stringify(url)} + u.slice('https://openrouter.ai'.length) : input, init);
    };
  }
`;

/** The `data` of the newest tool result sent to the model for the named call. */
export function lastToolData(requests, name) {
  const list = Array.isArray(requests) ? requests : requests?.requests ?? [];
  for (let r = list.length - 1; r >= 0; r--) {
    const msgs = list[r].body?.messages ?? list[r].messages ?? [];
    const calls = new Map();
    for (const m of msgs) for (const c of m.tool_calls ?? []) calls.set(c.id, c.function.name);
    for (let i = msgs.length - 1; i >= 0; i--) {
      const m = msgs[i];
      if (m.role === 'tool' && calls.get(m.tool_call_id) === name) return JSON.parse(m.content).data;
    }
  }
  return null;
}

/**
 * Chromium: the browser build's policy lets the page reach only the service's own address, so the
 * requests to it are answered by the stand-in from outside the page.
 */
export async function routeToStandIn(page, url) {
  await page.route('https://openrouter.ai/api/**', async (route) => {
    const req = route.request();
    const response = await route.fetch({ url: url + new URL(req.url()).pathname });
    await route.fulfill({ response });
  });
}
