#include "shell/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace tallowind::shell {

namespace {

std::string js_string(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string with_constants(std::string_view app_origin, const char* body) {
  return "(() => {\n'use strict';\nconst ORIGIN = " + js_string(app_origin) +
         ";\nconst TAG = '__tallowind_bridge__';\nconst LIMIT = " + std::to_string(kMaxArgsBytes) + ";\n" + body +
         "\n})();\n";
}

// The message handler exists only in this world; page scripts of any frame cannot see it. A
// call is taken only from this window (not a frame) while it shows the app's own origin.
constexpr const char* kBridge = R"JS(
if (window.top !== window || location.origin !== ORIGIN) return;
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tallowind;
if (!handler) return;
const refuse = (target, id, text) => {
  try { target.postMessage({ [TAG]: 'reply', id, answer: JSON.stringify({ ok: false, error: text }) }, '*'); } catch (_) {}
};
// The two scripts may start in either order: whichever comes second completes the handshake.
const announce = () => window.postMessage({ [TAG]: 'ready' }, ORIGIN);
window.addEventListener('message', (ev) => {
  const d = ev.data;
  if (!d || typeof d !== 'object') return;
  if (d[TAG] === 'hello' && ev.source === window && ev.origin === ORIGIN) return announce();
  if (d[TAG] !== 'call') return;
  const cmd = String(d.cmd);
  if (ev.source !== window || ev.origin !== ORIGIN || location.origin !== ORIGIN) {
    if (ev.source) refuse(ev.source, d.id, 'Command ' + cmd + ' refused: calls are accepted only from the app\'s own page in window main');
    return;
  }
  let text;
  try {
    text = JSON.stringify({ cmd, args: d.args === undefined ? {} : d.args });
  } catch (e) {
    refuse(window, d.id, 'invalid args for command `' + cmd + '`: ' + String(e && e.message || e));
    return;
  }
  if (text.length > LIMIT) {
    refuse(window, d.id, 'invalid args for command `' + cmd + '`: ' + text.length + ' bytes of arguments, at most ' + LIMIT);
    return;
  }
  handler.postMessage(text).then(
    (answer) => window.postMessage({ [TAG]: 'reply', id: d.id, answer }, ORIGIN),
    (err) => refuse(window, d.id, String(err && err.message || err)));
});
announce();
)JS";

constexpr const char* kMarker = R"JS(
if (window.top !== window || window.__TALLOWIND_DESKTOP__) return;
let nextId = 1;
const pending = new Map();
const listeners = new Map();
// Calls wait until the bridge script has announced itself.
let ready = false;
let queued = [];
const send = (message) => {
  if (ready) window.postMessage(message, ORIGIN);
  else queued.push(structuredClone(message));  // what the page changes later is not sent
};
window.addEventListener('message', (ev) => {
  const d = ev.data;
  if (ev.source !== window || ev.origin !== ORIGIN || !d || typeof d !== 'object' || !(TAG in d)) return;
  if (d[TAG] === 'ready') {
    if (ready) return;
    ready = true;
    const waiting = queued;
    queued = [];
    for (const m of waiting) window.postMessage(m, ORIGIN);
  } else if (d[TAG] === 'reply') {
    const p = pending.get(d.id);
    if (!p) return;
    pending.delete(d.id);
    let r;
    try { r = JSON.parse(d.answer); } catch (_) { r = { ok: false, error: 'malformed answer from the host' }; }
    if (r.ok) p.resolve(r.value === undefined ? null : r.value); else p.reject(String(r.error));
  } else if (d[TAG] === 'event') {
    const handlers = listeners.get(d.event);
    if (!handlers) return;
    let payload;
    try { payload = JSON.parse(d.payload); } catch (_) { return; }
    for (const h of [...handlers.values()]) {
      try { h(payload); } catch (e) { console.error(e); }
    }
  }
});
const invoke = (command, args) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  try {
    send({ [TAG]: 'call', id, cmd: String(command), args });
  } catch (e) {
    pending.delete(id);
    reject('invalid args for command `' + String(command) + '`: ' + String(e && e.message || e));
  }
});
const listen = (event, handler) => {
  const name = String(event);
  const id = nextId++;
  if (!listeners.has(name)) listeners.set(name, new Map());
  listeners.get(name).set(id, handler);
  invoke('plugin:event|listen', { event: name, handler: id }).catch(() => {});
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    const hs = listeners.get(name);
    if (hs) { hs.delete(id); if (!hs.size) listeners.delete(name); }
    invoke('plugin:event|unlisten', { event: name, eventId: id }).catch(() => {});
  };
};
window.postMessage({ [TAG]: 'hello' }, ORIGIN);
Object.defineProperty(window, '__TALLOWIND_DESKTOP__', {
  value: Object.freeze({ invoke, listen }), enumerable: false, configurable: false, writable: false,
});

// Regions marked with the drag attribute move the window; a double click toggles maximize.
document.addEventListener('mousedown', (e) => {
  if (e.button !== 0 || !(e.target instanceof Element)) return;
  const region = e.target.closest('[data-tallowind-drag-region]');
  if (!region || e.target.closest('button, a, input, textarea, select, [role="button"]')) return;
  e.preventDefault();
  invoke(e.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging', {}).catch(() => {});
});

)JS";

}  // namespace

std::string bridge_script(std::string_view app_origin) { return with_constants(app_origin, kBridge); }
std::string marker_script(std::string_view app_origin) { return with_constants(app_origin, kMarker); }

std::string event_script(std::string_view app_origin, const std::string& event, const std::string& payload_json) {
  return "window.postMessage({ '__tallowind_bridge__': 'event', event: " + js_string(event) +
         ", payload: " + js_string(payload_json) + " }, " + js_string(app_origin) + ");";
}

}  // namespace tallowind::shell
