/*
 * Builds the JavaScript texts that connect the page to the host, as strings with the app's origin
 * written in. In the page's world, invoke numbers a call and dispatches it as a DOM event; the
 * bridge in the isolated world posts it to the host and dispatches the answer back under the same
 * number, which settles the promise. Answers to db_query can skip the bridge through
 * answer_script, and host events come in through event_script. The texts share event names and the
 * form "number, space, JSON", so a change to either must be made on both sides.
 */
#include "shell/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace tallowind::shell {

namespace {

// Turns text into a JavaScript string literal, quotes included: a"b becomes "a\"b". The output is
// pure ASCII, since dump is told to escape the rest, so line separators such as U+2028 cannot
// break the script around it. Bytes that are not valid UTF-8 become a replacement character; with
// nlohmann's default handler dump would throw.
std::string js_string(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The body is wrapped in a function of its own, so its constants stay out of the page's globals
// and a plain return can end the script early, as both bodies do on their first line. LIMIT comes
// out as 33554432, from 32 << 20, and is compared with the length of the JSON text.
std::string with_constants(std::string_view app_origin, const char* body) {
  return "(() => {\n'use strict';\nconst ORIGIN = " + js_string(app_origin) +
         ";\nconst TAG = '__tallowind_bridge__';\nconst LIMIT = " + std::to_string(kMaxArgsBytes) + ";\n" + body +
         "\n})();\n";
}

// The message handler exists only in this world; page scripts of any frame cannot see it. The
// script runs only in the top frame while it shows the app's own origin, and hears calls from
// that document alone: they arrive as DOM events on its window, which a page of another origin
// (a framed or remote one) cannot dispatch there. Events are delivered synchronously to every
// world, which saves the two task hops a window message would cost per call.
constexpr const char* kBridge = R"JS(
if (window.top !== window || location.origin !== ORIGIN) return;
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tallowind;
if (!handler) return;
const reply = (id, answer) => window.dispatchEvent(new CustomEvent(TAG + 'reply', { detail: id + ' ' + answer }));
const refusal = (_cmd, text) => JSON.stringify({ ok: false, error: text });
const refusedText = (cmd) => 'Command ' + cmd + ' refused: calls are accepted only from the app\'s own page in window main';
window.addEventListener(TAG + 'call', (ev) => {
  const d = ev.detail;
  if (typeof d !== 'string') return;
  const space = d.indexOf(' ');
  const id = d.slice(0, space), text = d.slice(space + 1);
  if (location.origin !== ORIGIN) return reply(id, refusal('', refusedText('')));
  if (text.length > LIMIT) return reply(id, refusal('', 'invalid args: ' + text.length + ' bytes of arguments, at most ' + LIMIT));
  handler.postMessage(text).then(
    (answer) => reply(id, answer),
    (err) => reply(id, refusal('', String(err && err.message || err))));
});
// The two scripts may start in either order: whichever comes second completes the handshake.
const announce = () => window.dispatchEvent(new CustomEvent(TAG + 'ready'));
window.addEventListener(TAG + 'hello', announce);
// A window message is how a framed page would try: it gets an error and nothing runs.
window.addEventListener('message', (ev) => {
  const d = ev.data;
  if (!d || typeof d !== 'object' || d[TAG] !== 'call' || !ev.source) return;
  try { ev.source.postMessage({ [TAG]: 'reply', id: d.id, answer: refusal('', refusedText(String(d.cmd))) }, '*'); } catch (_) {}
});
announce();
)JS";

// Each call is in pending until settle removes it, so a second answer to the same number is
// ignored. Calls 3 and 4 made in one turn leave as "3,4 {"batch":[...]}"; an array answer gives
// its first entry to 3 and its second to 4, while a single object goes to both. A plugin call, a
// read or a text over 262144 characters flushes the batch first, which keeps call order. A batch
// that the next text would take over that size is also flushed early.
constexpr const char* kMarker = R"JS(
if (window.top !== window || window.__TALLOWIND_DESKTOP__) return;
let nextId = 1;
const pending = new Map();
// A large answer to a read is handed to this world by the host itself, to the call whose key it
// names: that spares the copy of the reply into the bridge's world and the second copy back here.
// The key is unguessable, so a page that reached the receiver could answer no call.
const byKey = new Map();
const random = crypto.getRandomValues.bind(crypto);
const newKey = () => Array.from(random(new Uint32Array(4)), (n) => n.toString(36)).join('-');
const listeners = new Map();
// Calls wait until the bridge script has announced itself.
let ready = false;
let queued = [];
const dispatch = (detail) => window.dispatchEvent(new CustomEvent(TAG + 'call', { detail }));
const send = (detail) => { if (ready) dispatch(detail); else queued.push(detail); };
// Own commands called in one turn go to the host in one message, in call order: each message
// costs far more in the two processes than the statement it carries.
const BATCH_BYTES = 256 << 10;
// Taken now, before any page script could replace it.
const later = typeof queueMicrotask === 'function' ? queueMicrotask.bind(window) : (f) => Promise.resolve().then(f);
let batch = null;
const flush = () => {
  const b = batch;
  batch = null;
  if (!b) return;
  if (b.ids.length === 1) send(b.ids[0] + ' ' + b.texts[0]);
  else send(b.ids.join(',') + ' {"batch":[' + b.texts.join(',') + ']}');
};
window.addEventListener(TAG + 'ready', () => {
  if (ready) return;
  ready = true;
  const waiting = queued;
  queued = [];
  for (const d of waiting) dispatch(d);
});
const settle = (id, r) => {
  const p = pending.get(id);
  if (!p) return;
  pending.delete(id);
  if (p.key) byKey.delete(p.key);
  if (r && r.ok) p.resolve(r.value === undefined ? null : r.value);
  else p.reject(r && typeof r === 'object' ? String(r.error) : 'malformed answer from the host');
};
// A reply names one call, or several ("3,4,5") that went in one message: the host then answers
// each in order in an array, or refuses the whole message with one answer.
window.addEventListener(TAG + 'reply', (ev) => {
  const d = ev.detail;
  if (typeof d !== 'string') return;
  const space = d.indexOf(' ');
  const head = d.slice(0, space);
  let r;
  try { r = JSON.parse(d.slice(space + 1)); } catch (_) { r = { ok: false, error: 'malformed answer from the host' }; }
  if (head.indexOf(',') < 0) return settle(Number(head), r);
  const ids = head.split(',');
  for (let i = 0; i < ids.length; i++) settle(Number(ids[i]), Array.isArray(r) ? r[i] : r);
});
const receive = (key, text) => {
  const id = byKey.get(key);
  if (id === undefined || typeof text !== 'string') return false;
  let r;
  try { r = JSON.parse(text); } catch (_) { r = { ok: false, error: 'malformed answer from the host' }; }
  settle(id, r);
  return true;
};
Object.defineProperty(window, '__TALLOWIND_DESKTOP_ANSWER__', {
  value: receive, enumerable: false, configurable: false, writable: false,
});
window.addEventListener(TAG + 'event', (ev) => {
  const d = ev.detail;
  if (typeof d !== 'string') return;
  let e;
  try { e = JSON.parse(d); } catch (_) { return; }
  const handlers = listeners.get(e.event);
  if (!handlers) return;
  for (const h of [...handlers.values()]) {
    try { h(e.payload); } catch (err) { console.error(err); }
  }
});
const invoke = (command, args) => new Promise((resolve, reject) => {
  const id = nextId++;
  const cmd = String(command);
  const read = cmd === 'db_query';
  const key = read ? newKey() : '';
  let text;
  try {
    const call = { cmd, args: args === undefined ? {} : args };
    if (read) call.answerTo = key;
    text = JSON.stringify(call);
  } catch (e) {
    reject('invalid args for command `' + cmd + '`: ' + String(e && e.message || e));
    return;
  }
  if (text.length > LIMIT) {
    reject('invalid args for command `' + cmd + '`: ' + text.length + ' bytes of arguments, at most ' + LIMIT);
    return;
  }
  // Only the app's own document gets the bridge; another one (a blank page) would wait forever.
  if (location.origin !== ORIGIN) {
    reject('Command ' + cmd + ' refused: calls are accepted only from the app\'s own page in window main');
    return;
  }
  pending.set(id, { resolve, reject, key });
  if (key) byKey.set(key, id);
  // Plugin commands may answer late (a dialog waits for the user), so each goes alone; the own
  // commands answer at once and travel together, except reads: an answer of one message arrives
  // whole, so the page parses the first table of a start only once the host has read the last,
  // while reads sent apart overlap the host's work with the page's (the large start's reads took
  // 1.5 s together and 0.8 s apart).
  if (cmd.startsWith('plugin:') || read || text.length > BATCH_BYTES) {
    flush();
    send(id + ' ' + text);
    return;
  }
  if (batch && batch.size + text.length > BATCH_BYTES) flush();
  if (!batch) {
    batch = { ids: [], texts: [], size: 0 };
    later(flush);
  }
  batch.ids.push(id);
  batch.texts.push(text);
  batch.size += text.length + 1;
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
Object.defineProperty(window, '__TALLOWIND_DESKTOP__', {
  value: Object.freeze({ invoke, listen }), enumerable: false, configurable: false, writable: false,
});
window.dispatchEvent(new CustomEvent(TAG + 'hello'));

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

// The bridge cuts the event text at its first space and never looks into the JSON, so a list of
// numbers passes through it like a single one. It tests the origin again at each call, and a
// rejected host promise is turned into an ok:false answer, so the page's promise is settled in
// that case too. The length test here covers a whole batch, which stays far below LIMIT because
// the marker script flushes at 256 KiB.
std::string bridge_script(std::string_view app_origin) { return with_constants(app_origin, kBridge); }
// A second run in the same window stops at once, because the marker object is already there. If
// this script starts first, its hello finds no listener and the bridge's own announcement sets
// ready; if the bridge starts first, that announcement is lost and hello brings another. Calls
// made before ready are queued and then dispatched in order.
std::string marker_script(std::string_view app_origin) { return with_constants(app_origin, kMarker); }

// The text uses return at its top level, so it must run as a function body. It gives false for
// another origin, a missing receiver or a key that is not waiting. A key works once: settling the
// call removes it, and a repeat gives false. Text that does not parse still gives true, as the
// call has then been rejected.
std::string answer_script(std::string_view app_origin) {
  // Runs in the page's world of the top frame, whatever document it shows now: only the app's own
  // page gets the answer, and only for a call it made (it names the key).
  return "if (window.top !== window || location.origin !== " + js_string(app_origin) +
         ") return false;\nconst receive = window.__TALLOWIND_DESKTOP_ANSWER__;\n"
         "return typeof receive === 'function' && receive(key, text) === true;";
}

// payload_json is spliced in as it stands, so it must already be valid JSON; the marker script
// drops an event whose text does not parse. Event "moved" with payload {"x":1} gives the text
// {"event":"moved","payload":{"x":1}}, which js_string then quotes and escapes a second time for
// the script.
std::string event_script(std::string_view app_origin, const std::string& event, const std::string& payload_json) {
  // The payload goes as text inside a string literal: it is parsed as JSON, never run.
  const std::string detail = "{\"event\":" + nlohmann::json(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                             ",\"payload\":" + payload_json + "}";
  // The event name here must equal TAG plus 'event' in the marker script, which listens for it;
  // TAG itself is not in scope in this text. A document of another origin gets nothing.
  return "if (location.origin === " + js_string(app_origin) +
         ") window.dispatchEvent(new CustomEvent('__tallowind_bridge__event', { detail: " + js_string(detail) + " }));";
}

}  // namespace tallowind::shell
