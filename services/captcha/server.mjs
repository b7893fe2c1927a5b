#!/usr/bin/env node
// Captcha stand-in on 127.0.0.1: a widget script with the vendor's page API (turnstile.render,
// reset, remove, explicit render with an onload callback) whose frame solves itself, and a siteverify
// endpoint for the backend. Tokens are single-use and expire; a switch fails every check.
//
//   node services/captcha/server.mjs [--port N] [--secret S] [--ttl SECONDS] [--page-dir DIR]
// With --page-dir it also plays the program's web host for the framed captcha page
// (GET /captcha.html and /captcha.js from DIR, the web export).
//   POST /admin {"fail": true|false, "ttl_s": n}   (switches at run time)
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const secret = arg('--secret', process.env.TALLOWIND_CAPTCHA_SECRET || 'captcha-secret');
let ttlS = Number(arg('--ttl', '300'));
const pageDir = arg('--page-dir', '');
const PAGE_FILES = { '/captcha.html': 'text/html; charset=utf-8', '/captcha.js': 'text/javascript; charset=utf-8' };
let failAll = false;
const issued = new Map(); // token → expiry (ms)

const body = (req) =>
  new Promise((resolve) => {
    let d = '';
    req.on('data', (c) => (d += c));
    req.on('end', () => resolve(d));
  });

// As the vendor's widget does, the page's script only frames the check: the frame, on this origin, asks for the
// token and hands it over by message, so the page's own policy needs the origin as a script and frame source alone.
function widgetScript(origin) {
  return `(function(){
  var origin=${JSON.stringify(origin)};var n=0;var widgets={};
  function issue(w){if(w.frame)w.frame.remove();var f=document.createElement('iframe');f.title='Security check (stand-in)';
    f.style.cssText='display:none';f.src=origin+'/widget?id='+encodeURIComponent(w.id);w.frame=f;w.el.appendChild(f);}
  window.addEventListener('message',function(e){
    if(e.origin!==origin||!e.data||e.data.standInCaptcha!==true)return;var w=widgets[e.data.id];if(!w)return;
    if(e.data.error){w.opts['error-callback']&&w.opts['error-callback'](e.data.error);return;}
    w.el.setAttribute('data-captcha-state','solved');
    clearTimeout(w.timer);
    w.timer=setTimeout(function(){w.el.setAttribute('data-captcha-state','expired');w.opts['expired-callback']&&w.opts['expired-callback']();},e.data.ttl_s*1000);
    w.opts.callback&&w.opts.callback(e.data.token);
  });
  window.turnstile={
    render:function(el,opts){if(typeof el==='string')el=document.querySelector(el);var id='w'+(++n);
      var box=document.createElement('div');box.textContent='Security check (stand-in)';box.style.cssText='font:13px sans-serif;padding:8px;border:1px dashed #888;border-radius:6px';
      el.appendChild(box);var w={id:id,el:box,opts:opts||{}};widgets[id]=w;issue(w);return id;},
    reset:function(id){var w=widgets[id];if(w){clearTimeout(w.timer);issue(w);}},
    remove:function(id){var w=widgets[id];if(w){clearTimeout(w.timer);w.el.remove();delete widgets[id];}},
    getResponse:function(){return undefined;}
  };
  var s=document.currentScript;var cb=s&&new URL(s.src).searchParams.get('onload');
  if(cb&&typeof window[cb]==='function')window[cb]();
})();`;
}

/** The framed check: asks this origin for a token and posts it, or the error, to the page that framed it. */
const WIDGET_PAGE = `<!doctype html><meta charset="utf-8"><script>
  var id=new URLSearchParams(location.search).get('id');
  function tell(m){m.standInCaptcha=true;m.id=id;parent.postMessage(m,'*');}
  fetch('/issue',{method:'POST'}).then(function(r){return r.json();})
    .then(function(j){tell(j.token?{token:j.token,ttl_s:j.ttl_s}:{error:'stand-in'});})
    .catch(function(){tell({error:'network'});});
</script>`;

const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const origin = `http://127.0.0.1:${server.address().port}`;
  res.setHeader('access-control-allow-origin', '*');
  if (req.method === 'OPTIONS') return res.end();
  if (req.method === 'GET' && url.pathname === '/turnstile/v0/api.js') {
    res.setHeader('content-type', 'text/javascript');
    res.setHeader('cache-control', 'no-store');
    return res.end(widgetScript(origin));
  }
  if (req.method === 'GET' && url.pathname === '/widget') {
    res.setHeader('content-type', 'text/html; charset=utf-8');
    res.setHeader('cache-control', 'no-store');
    return res.end(WIDGET_PAGE);
  }
  if (req.method === 'GET' && pageDir && Object.hasOwn(PAGE_FILES, url.pathname)) {
    res.setHeader('content-type', PAGE_FILES[url.pathname]);
    res.setHeader('cache-control', 'no-store');
    return res.end(fs.readFileSync(path.join(pageDir, url.pathname.slice(1))));
  }
  res.setHeader('content-type', 'application/json');
  if (req.method === 'POST' && url.pathname === '/issue') {
    if (failAll) return res.end(JSON.stringify({ token: null }));
    const token = `stand-in.${crypto.randomBytes(18).toString('base64url')}`;
    issued.set(token, Date.now() + ttlS * 1000);
    return res.end(JSON.stringify({ token, ttl_s: ttlS }));
  }
  if (req.method === 'POST' && url.pathname === '/siteverify') {
    const form = new URLSearchParams(await body(req));
    const token = form.get('response') || '';
    const expiry = issued.get(token);
    issued.delete(token); // single use, pass or fail
    let codes = [];
    if (form.get('secret') !== secret) codes = ['invalid-input-secret'];
    else if (failAll) codes = ['internal-error'];
    else if (expiry === undefined) codes = ['invalid-input-response'];
    else if (expiry < Date.now()) codes = ['timeout-or-duplicate'];
    return res.end(JSON.stringify({ success: codes.length === 0, 'error-codes': codes }));
  }
  if (req.method === 'POST' && url.pathname === '/admin') {
    try {
      const patch = JSON.parse((await body(req)) || '{}');
      if (typeof patch.fail === 'boolean') failAll = patch.fail;
      if (typeof patch.ttl_s === 'number' && patch.ttl_s > 0) ttlS = patch.ttl_s;
      return res.end(JSON.stringify({ fail: failAll, ttl_s: ttlS }));
    } catch {
      res.statusCode = 400;
      return res.end('{}');
    }
  }
  res.statusCode = 404;
  res.end('{}');
});

server.listen(Number(arg('--port', '0')), '127.0.0.1', () => {
  console.log(`TALLOWIND_CAPTCHA_URL=http://127.0.0.1:${server.address().port}`);
  console.log('ready');
});
for (const s of ['SIGINT', 'SIGTERM']) process.on(s, () => server.close(() => process.exit(0)));
