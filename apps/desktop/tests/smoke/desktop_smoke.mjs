// Smoke test of the real window: the automation build under Xvfb, driven through WebKitWebDriver.
//   node desktop_smoke.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { APP, freePort, sleep, startProgram, testEnv, removeHome } from './webdriver.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: desktop_smoke.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-smoke-'));
const results = [];
const check = (name, ok, detail = '') => {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};


// The foreign page: served from the loopback address and framed by the app's page. It tries the
// bridge by every route a framed page has and reports what each gave.
const FRAME_PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>framed</title></head>
<body><p>framed foreign page</p><script>
window.attack = async () => {
  const out = {};
  out.ownMarker = typeof window.__TALLOWIND_DESKTOP__;
  try { out.parentMarker = typeof parent.__TALLOWIND_DESKTOP__; } catch (e) { out.parentMarker = 'blocked: ' + e.name; }
  out.handler = typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tallowind);
  try { out.parentReceiver = typeof parent.__TALLOWIND_DESKTOP_ANSWER__; } catch (e) { out.parentReceiver = 'blocked: ' + e.name; }
  try { out.parentWebkit = typeof parent.webkit; } catch (e) { out.parentWebkit = 'blocked: ' + e.name; }
  const ask = (target, id) => new Promise((resolve) => {
    const onReply = (ev) => {
      const d = ev.data;
      if (!d || d.__tallowind_bridge__ !== 'reply' || d.id !== id) return;
      window.removeEventListener('message', onReply);
      resolve(d.answer);
    };
    window.addEventListener('message', onReply);
    target.postMessage({ __tallowind_bridge__: 'call', id, cmd: 'seat_traffic_lights', args: { barHeight: 999 } }, '*');
    setTimeout(() => resolve('no answer'), 1500);
  });
  try {
    parent.dispatchEvent(new CustomEvent('__tallowind_bridge__call', { detail: '1 {"cmd":"seat_traffic_lights","args":{"barHeight":999}}' }));
    out.viaEvent = 'dispatched';
  } catch (e) { out.viaEvent = 'blocked: ' + e.name; }
  out.viaParent = await ask(parent, 9001);
  out.viaTop = await ask(top, 9002);
  out.viaSelf = await ask(window, 9003);
  return JSON.stringify(out);
};
</script></body></html>`;

async function main() {
  const framePort = await freePort();
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(req.url.startsWith('/frame') ? FRAME_PAGE : '<p>foreign top page</p>');
  });
  await new Promise((r) => server.listen(framePort, '127.0.0.1', r));
  const foreign = `http://127.0.0.1:${framePort}`;

  let program = null;
  try {
    program = await startProgram({ binary, env: testEnv(home) });
    const { wd, s, exec, execAsync, call } = program;
    await wd('POST', s('/url'), { url: `${APP}/` });
    check('index page opens on the app origin', (await wd('GET', s('/url'))).startsWith(APP));
    const page = await exec('return { title: document.title, body: document.body ? document.body.querySelectorAll("*").length : 0, marker: typeof window.__TALLOWIND_DESKTOP__, invoke: typeof (window.__TALLOWIND_DESKTOP__ || {}).invoke }');
    check('index page shows', page.body > 0, `title "${page.title}", ${page.body} elements`);
    check('marker object with invoke in the top frame', page.marker === 'object' && page.invoke === 'function');

    const seat = await call('seat_traffic_lights', { barHeight: 44.2 });
    check('own command answers from the top frame', seat.ok && seat.value === null, JSON.stringify(seat));
    const version = await call('plugin:app|version', {});
    check('shell-core command answers', version.ok && version.value === '0.1.6', JSON.stringify(version));
    const unknown = await call('DB_INIT', {});
    check('unknown command is refused', !unknown.ok && unknown.error === 'Command DB_INIT not found', unknown.error);
    const missing = await call('db_query', { sql: 'select 1' });
    check('missing argument is refused with the argument error',
      !missing.ok && missing.error.includes('missing required key params'), missing.error);
    // The updater answers after the call has returned: a late answer must still arrive whole.
    const late = await call('plugin:updater|check', {});
    check('late plugin answer arrives', late.ok || (typeof late.error === 'string' && !late.error.includes('malformed')),
      JSON.stringify(late));
    const afterLate = await call('seat_traffic_lights', { barHeight: 52 });
    check('bridge answers after a late answer', afterLate.ok && afterLate.value === null, JSON.stringify(afterLate));
    const setter = await call('plugin:window|set_size', { width: 10, height: 10 });
    check('ungranted window setter is refused', !setter.ok && setter.error.includes('not allowed'), setter.error);

    await program.steady();  // the page has painted what its start-up calls answered
    const shot = await program.screenshot(path.join(artifacts, 'desktop-smoke.png'));
    check('screenshot saved', fs.statSync(shot).size > 1000, shot);

    const inline = await execAsync(`const done = arguments[arguments.length - 1];
      let violated = false;
      document.addEventListener('securitypolicyviolation', () => { violated = true; }, { once: true });
      const el = document.createElement('script');
      el.textContent = 'window.__notHashed = 1;';
      document.head.appendChild(el);
      setTimeout(() => done({ ran: window.__notHashed === 1, violated }), 300);`);
    check('inline script not in the hashes does not run', !inline.ran && inline.violated, JSON.stringify(inline));

    // The framed foreign page tries every route to the bridge.
    await execAsync(`const done = arguments[arguments.length - 1];
      const f = document.createElement('iframe');
      f.id = 'foreign'; f.src = arguments[0];
      f.onload = () => done(true);
      document.body.appendChild(f);`, [`${foreign}/frame.html`]);
    const frameEl = await exec(`return document.getElementById('foreign')`);
    await wd('POST', s('/frame'), { id: frameEl });
    const attack = JSON.parse(await execAsync(`const done = arguments[arguments.length - 1]; window.attack().then(done);`));
    await wd('POST', s('/frame/parent'), {});
    const refused = (a) => typeof a === 'string' && a.includes('refused');
    check('framed page has no marker', attack.ownMarker === 'undefined', attack.ownMarker);
    check('framed page cannot reach the parent marker', attack.parentMarker !== 'object', attack.parentMarker);
    check('framed page cannot reach the answer receiver', attack.parentReceiver !== 'function', attack.parentReceiver);
    check('framed page cannot see the message handler', attack.handler === 'undefined', attack.handler);
    check('framed page cannot raise the bridge event in the parent', attack.viaEvent.startsWith('blocked'), attack.viaEvent);
    check('framed call through parent is refused', refused(attack.viaParent), attack.viaParent);
    check('framed call through top is refused', refused(attack.viaTop), attack.viaTop);
    check('framed call to itself reaches nothing', attack.viaSelf === 'no answer', attack.viaSelf);

    // The top frame does not leave the app for a foreign origin.
    try { await wd('POST', s('/url'), { url: `${foreign}/evil.html` }, 10000); } catch { /* refused loads may error */ }
    const after = await wd('GET', s('/url'));
    check('top frame refuses a foreign origin', after.startsWith(APP), after);

    // The program's log arrives through a pipe: wait (bounded) for the framed page's own call to show in it.
    for (const end = Date.now() + 5000; !program.log().includes('44.2') && Date.now() < end; ) await sleep(50);
    const calls = program.log().split('\n').filter((l) => l.startsWith('[bridge] '));
    check('the framed calls ran nothing', calls.some((l) => l.includes('44.2')) && !calls.some((l) => l.includes('999')),
      `${calls.length} calls logged`);

    // A blank top-level page has no bridge: a call there is refused at once instead of never settling.
    await wd('POST', s('/url'), { url: 'about:blank' });
    const blank = await execAsync(`const done = arguments[arguments.length - 1];
      const d = window.__TALLOWIND_DESKTOP__;
      if (!d) return done('no marker');
      d.invoke('db_query', { sql: 'SELECT 1', params: [] }).then(() => done('answered'), (e) => done(String(e)));`);
    check('a call from a blank top-level page is refused at once', blank === 'no marker' || refused(blank), blank);
  } catch (e) {
    check('smoke run', false, e.message);
    if (program) console.log(program.log().split('\n').slice(-30).join('\n'));
  } finally {
    if (program) await program.close();
    server.close();
    removeHome(home);
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
