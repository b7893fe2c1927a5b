// The page-side bridge scripts, run in a bare JavaScriptCore context with a stand-in window, and
// the host's answer encoding. Checked as an attacker would: who may call, and that values come
// back as data.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include "app/grants.hpp"
#include "shell/bridge.hpp"
#include "shell/page_scripts.hpp"

using nlohmann::json;
namespace shell = tallowind::shell;

namespace {

constexpr const char* kOrigin = "tallowind://localhost";

// A window with message listeners, a recording postMessage and, for the bridge world, the
// message handler; another frame is a second object with its own postMessage.
constexpr const char* kStage = R"JS(
var window = globalThis;
window.top = window;
var location = { origin: 'tallowind://localhost', href: 'tallowind://localhost/index.html' };
var listeners = {}, events = [], sent = [], framePosted = [];
var frame = { postMessage(m, o) { framePosted.push(JSON.parse(JSON.stringify(m))); } };
window.addEventListener = (type, fn) => { (listeners[type] = listeners[type] || []).push(fn); };
window.dispatchEvent = (ev) => { events.push({ type: ev.type, detail: ev.detail }); for (const l of listeners[ev.type] || []) l(ev); return true; };
var CustomEvent = class { constructor(type, init) { this.type = type; this.detail = init ? init.detail : null; } };
var document = { addEventListener() {} };
var console = { error() {}, warn() {} };
var crypto = { getRandomValues(a) { for (let i = 0; i < a.length; i++) a[i] = Math.floor(Math.random() * 2 ** 32); return a; } };
var hostAnswer = JSON.stringify({ ok: true, value: { echoed: true } });
window.webkit = { messageHandlers: { tallowind: { postMessage(t) { sent.push(t); return Promise.resolve(hostAnswer); } } } };
var raise = (type, detail) => window.dispatchEvent(new CustomEvent('__tallowind_bridge__' + type, { detail }));
var message = (data, source, origin) => { for (const l of listeners.message || []) l({ data, source, origin }); };
var repliesTo = (id) => events.filter((e) => e.type === '__tallowind_bridge__reply' && e.detail.startsWith(id + ' '))
  .map((e) => JSON.parse(e.detail.slice(e.detail.indexOf(' ') + 1)));
)JS";

class Js {
 public:
  Js() : ctx_(jsc_context_new()) { eval(kStage); }
  ~Js() { g_object_unref(ctx_); }
  // Runs code as a function body and answers its JSON result.
  json run(const std::string& code) {
    JSCValue* v = jsc_context_evaluate(ctx_, ("JSON.stringify((() => { " + code + " })() ?? null)").c_str(), -1);
    if (JSCException* e = jsc_context_get_exception(ctx_)) {
      ADD_FAILURE() << jsc_exception_get_message(e) << " in: " << code.substr(0, 200);
      jsc_context_clear_exception(ctx_);
    }
    char* s = jsc_value_to_string(v);
    json out = json::parse(s, nullptr, false);
    g_free(s);
    g_object_unref(v);
    return out;
  }
  void eval(const std::string& code) {
    g_object_unref(jsc_context_evaluate(ctx_, code.c_str(), -1));
    if (JSCException* e = jsc_context_get_exception(ctx_)) {
      ADD_FAILURE() << jsc_exception_get_message(e);
      jsc_context_clear_exception(ctx_);
    }
  }

 private:
  JSCContext* ctx_;
};

const std::string kCall = R"({"cmd":"seat_traffic_lights","args":{"barHeight":52}})";

TEST(BridgeScript, PassesOnCallsOfItsOwnDocumentAndAnswersAsText) {
  Js js;
  js.eval(shell::bridge_script(kOrigin));
  EXPECT_EQ(js.run("return events[0].type"), "__tallowind_bridge__ready");
  js.run("raise('call', '7 ' + " + json(kCall).dump() + "); return null;");
  EXPECT_EQ(js.run("return sent"), json::array({kCall}));
  // The host's answer goes back as text, for the page to parse.
  EXPECT_EQ(js.run("return repliesTo(7)"), json::array({{{"ok", true}, {"value", {{"echoed", true}}}}}));
  // A late marker says hello and hears ready again.
  js.run("raise('hello'); return null;");
  EXPECT_EQ(js.run("return events.filter(e => e.type === '__tallowind_bridge__ready').length"), 2);
}

TEST(BridgeScript, RefusesWindowMessagesForeignDocumentsAndOversizedArguments) {
  {
    // A framed page can only post a window message: it gets an error, nothing is sent.
    Js js;
    js.eval(shell::bridge_script(kOrigin));
    js.run("message({ __tallowind_bridge__: 'call', id: 3, cmd: 'seat_traffic_lights', args: {} }, frame, "
           "'http://127.0.0.1:9'); message({ __tallowind_bridge__: 'call', id: 4, cmd: 'x' }, window, "
           "'tallowind://localhost'); return null;");
    EXPECT_EQ(js.run("return sent.length"), 0);
    json refused = js.run("return framePosted");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]["id"], 3);
    EXPECT_NE(refused[0]["answer"].get<std::string>().find("refused"), std::string::npos);
  }
  {
    // The document navigated away from the app's origin.
    Js js;
    js.eval(shell::bridge_script(kOrigin));
    js.run("location.origin = 'https://evil.test'; raise('call', '5 ' + " + json(kCall).dump() + "); return null;");
    EXPECT_EQ(js.run("return sent.length"), 0);
    EXPECT_EQ(js.run("return repliesTo(5)[0].ok"), false);
  }
  {
    Js js;
    js.eval(shell::bridge_script(kOrigin));
    js.run("raise('call', '6 ' + JSON.stringify({ cmd: 'db_execute', args: { sql: 'x'.repeat(64 << 20) } })); "
           "return null;");
    EXPECT_EQ(js.run("return sent.length"), 0);
    EXPECT_NE(js.run("return repliesTo(6)[0].error").get<std::string>().find("bytes of arguments, at most 33554432"),
              std::string::npos);
  }
}

TEST(BridgeScript, DoesNothingInAFrameOrOnAForeignPage) {
  for (const char* setup : {"window.top = frame;", "location.origin = 'http://127.0.0.1:9';"}) {
    Js js;
    js.run(std::string(setup) + " return null;");
    js.eval(shell::bridge_script(kOrigin));
    EXPECT_EQ(js.run("return Object.keys(listeners).length"), 0) << setup;
  }
}

TEST(MarkerScript, InvokeWaitsForTheBridgeAndSettlesFromItsAnswer) {
  Js js;
  js.eval(shell::marker_script(kOrigin));
  EXPECT_EQ(js.run("return typeof window.__TALLOWIND_DESKTOP__.invoke"), "function");
  EXPECT_EQ(js.run("return events[0].type"), "__tallowind_bridge__hello");
  js.run("window.result = []; const d = window.__TALLOWIND_DESKTOP__;"
         "d.invoke('seat_traffic_lights', { barHeight: 52 }).then(v => result.push(['ok', v]), e => result.push(['err', e]));"
         "d.invoke('db_execute', { sql: 'x'.repeat(40 << 20), params: [] }).catch(e => result.push(['big', e]));"
         "d.invoke('x', { n: 1n }).catch(e => result.push(['bigint', typeof e]));"
         "return null;");
  EXPECT_EQ(js.run("return events.filter(e => e.type === '__tallowind_bridge__call').length"), 0);
  js.run("raise('ready'); return null;");
  json calls = js.run("return events.filter(e => e.type === '__tallowind_bridge__call').map(e => e.detail)");
  ASSERT_EQ(calls.size(), 1u);  // the oversized and unserialisable calls never left the page
  const std::string detail = calls[0];
  const std::string id = detail.substr(0, detail.find(' '));
  EXPECT_EQ(json::parse(detail.substr(detail.find(' ') + 1)), json::parse(kCall));
  js.run("raise('reply', '" + id + " ' + JSON.stringify({ ok: false, error: 'db not initialized - call db_init first' }));"
         "raise('reply', '" + id + " ' + JSON.stringify({ ok: true, value: 'second answer is ignored' })); return null;");
  json result = js.run("return result");
  EXPECT_EQ(result.size(), 3u);
  EXPECT_NE(std::find(result.begin(), result.end(), json::array({"err", "db not initialized - call db_init first"})),
            result.end());
  EXPECT_NE(std::find(result.begin(), result.end(), json::array({"bigint", "string"})), result.end());
}

// A blank page (its origin is "null") or another origin has no bridge to answer: calls are
// refused at once instead of never settling.
TEST(MarkerScript, CallsOfADocumentOfAnotherOriginAreRefusedAtOnce) {
  for (const char* origin : {"null", "https://evil.test"}) {
    SCOPED_TRACE(origin);
    Js js;
    js.run(std::string("location.origin = '") + origin + "'; location.href = 'about:blank'; return null;");
    js.eval(shell::marker_script(kOrigin));
    js.run("window.result = []; const d = window.__TALLOWIND_DESKTOP__;"
           "d.invoke('db_query', { sql: 'SELECT 1', params: [] }).then(v => result.push(['ok', v]), e => result.push(e));"
           "d.invoke('plugin:fs|exists', { path: '/x' }).then(v => result.push(['ok', v]), e => result.push(e));"
           "return null;");
    EXPECT_EQ(js.run("return result"),
              json::array({"Command db_query refused: calls are accepted only from the app's own page in window main",
                           "Command plugin:fs|exists refused: calls are accepted only from the app's own page in window main"}));
    EXPECT_EQ(js.run("return events.filter(e => e.type === '__tallowind_bridge__call').length"), 0);
  }
}

TEST(MarkerScript, OwnCommandsOfOneTurnTravelTogetherInOrderAndSettleOneByOne) {
  Js js;
  js.eval(shell::marker_script(kOrigin));
  js.run("raise('ready'); window.result = {}; const d = window.__TALLOWIND_DESKTOP__;"
         "const note = (k, p) => p.then(v => { result[k] = ['ok', v]; }, e => { result[k] = ['err', e]; });"
         "note('a', d.invoke('db_execute', { sql: 'A', params: [] }));"
         "note('b', d.invoke('seat_traffic_lights', { barHeight: 1 }));"
         "note('p', d.invoke('plugin:fs|exists', { path: '/x' }));"
         "note('c', d.invoke('db_execute', { sql: 'C', params: [] }));"
         "note('e', d.invoke('db_execute', { sql: 'E', params: [] }));"
         "note('q', d.invoke('db_query', { sql: 'Q', params: [1] }));"
         "return null;");
  // Sent after the turn: the two calls before the plugin call as one message, the plugin call
  // alone (it may answer late), the next two together, and the read alone (its answer may be
  // large); never out of order.
  json calls = js.run("return events.filter(e => e.type === '__tallowind_bridge__call').map(e => e.detail)");
  ASSERT_EQ(calls.size(), 4u) << calls.dump();
  auto split = [](const std::string& d) { return std::pair{d.substr(0, d.find(' ')), json::parse(d.substr(d.find(' ') + 1))}; };
  auto [ab, first] = split(calls[0]);
  auto [p, plugin] = split(calls[1]);
  auto [ce, last] = split(calls[2]);
  auto [q, read] = split(calls[3]);
  EXPECT_EQ(ab, "1,2");
  EXPECT_EQ(first, json::parse(R"({"batch":[{"cmd":"db_execute","args":{"sql":"A","params":[]}},)"
                               R"({"cmd":"seat_traffic_lights","args":{"barHeight":1}}]})"));
  EXPECT_EQ(p, "3");
  EXPECT_EQ(plugin, json::parse(R"({"cmd":"plugin:fs|exists","args":{"path":"/x"}})"));
  EXPECT_EQ(ce, "4,5");
  EXPECT_EQ(last["batch"].size(), 2u);
  EXPECT_EQ(q, "6");
  // A read names the key under which the host may hand its answer straight to this world.
  ASSERT_TRUE(read.contains("answerTo") && read["answerTo"].is_string()) << read.dump();
  EXPECT_GE(read["answerTo"].get<std::string>().size(), 16u);
  read.erase("answerTo");
  EXPECT_EQ(read, json::parse(R"({"cmd":"db_query","args":{"sql":"Q","params":[1]}})"));
  // An array answers each call in its place; one answer for the whole message (a refusal)
  // settles them all; a missing answer is the host's fault, not a success.
  js.run("raise('reply', '1,2 ' + JSON.stringify([{ ok: true, value: [[1]] }, { ok: false, error: 'boom' }]));"
         "raise('reply', '4,5 ' + JSON.stringify([{ ok: true, value: null }]));"
         "raise('reply', '6 ' + JSON.stringify({ ok: true, value: [[2]] }));"
         "raise('reply', '3 ' + JSON.stringify({ ok: false, error: 'refused' })); return null;");
  EXPECT_EQ(js.run("return result"), json::parse(R"({"a":["ok",[[1]]],"b":["err","boom"],"p":["err","refused"],)"
                                                 R"("c":["ok",null],"e":["err","malformed answer from the host"],"q":["ok",[[2]]]})"));
  js.run("const d = window.__TALLOWIND_DESKTOP__; window.late = [];"
         "d.invoke('db_execute', {}).catch(e => late.push(e)); d.invoke('db_execute', {}).catch(e => late.push(e));"
         "return null;");
  js.run("raise('reply', '7,8 ' + JSON.stringify({ ok: false, error: 'invalid args: too big' })); return null;");
  EXPECT_EQ(js.run("return late"), json::parse(R"(["invalid args: too big","invalid args: too big"])"));
}

// The host hands a large answer to the page's world by calling the answer script with the key
// the read named; the reply that follows it settles nothing more.
TEST(MarkerScript, AHandedOverAnswerSettlesOnlyTheReadWhoseKeyItNames) {
  Js js;
  js.eval(shell::marker_script(kOrigin));
  js.run("raise('ready'); window.result = []; const d = window.__TALLOWIND_DESKTOP__;"
         "for (const sql of ['A', 'B']) d.invoke('db_query', { sql, params: [] }).then(v => result.push([sql, v]), e => result.push([sql, e]));"
         "return null;");
  json calls = js.run("return events.filter(e => e.type === '__tallowind_bridge__call').map(e => e.detail)");
  ASSERT_EQ(calls.size(), 2u);
  auto key_of = [](const std::string& d) { return json::parse(d.substr(d.find(' ') + 1))["answerTo"].get<std::string>(); };
  const std::string a = key_of(calls[0]), b = key_of(calls[1]);
  EXPECT_NE(a, b);
  const std::string hand = "const key = arguments[0], text = arguments[1];\n" + shell::answer_script(kOrigin);
  auto hand_over = [&](const std::string& key, const std::string& text) {
    return js.run("return (function () { " + hand + " })(" + json(key).dump() + ", " + json(text).dump() + ");");
  };
  EXPECT_EQ(hand_over("guessed", R"({"ok":true,"value":1})"), false);
  EXPECT_EQ(hand_over(b, R"({"ok":true,"value":[["b"]]})"), true);
  EXPECT_EQ(hand_over(b, R"({"ok":true,"value":"again"})"), false);
  js.run("raise('reply', '2 ' + JSON.stringify({ ok: true, value: null, handedOver: true }));"
         "raise('reply', '1 ' + JSON.stringify({ ok: false, error: 'no such table: A' })); return null;");
  // Settled by its reply, the first read's key is no longer taken.
  EXPECT_EQ(hand_over(a, R"({"ok":true,"value":"late"})"), false);
  EXPECT_EQ(js.run("return result"), json::parse(R"([["B",[["b"]]],["A","no such table: A"]])"));
  // Not delivered once the document is another one, nor to a framed document.
  js.run("d2 = window.__TALLOWIND_DESKTOP__; d2.invoke('db_query', { sql: 'C', params: [] }); return null;");
  const std::string c = key_of(js.run("return events.filter(e => e.type === '__tallowind_bridge__call').map(e => e.detail)")[2]);
  js.run("location.origin = 'https://evil.test'; return null;");
  EXPECT_EQ(hand_over(c, R"({"ok":true,"value":1})"), false);
  js.run("location.origin = 'tallowind://localhost'; window.top = {}; return null;");
  EXPECT_EQ(hand_over(c, R"({"ok":true,"value":1})"), false);
}

TEST(MarkerScript, ListenDeliversParsedPayloadsUntilUnsubscribed) {
  Js js;
  js.eval(shell::marker_script(kOrigin));
  js.run("window.got = []; window.stop = window.__TALLOWIND_DESKTOP__.listen('progress', p => got.push(p)); "
         "return null;");
  const json payload = {{"chunkLength", 5}, {"note", "</script><script>alert(1)</script>\u2028"}};
  // What the host runs to deliver an event, evaluated as it is.
  const std::string script = shell::event_script(kOrigin, "progress", payload.dump());
  js.eval(script);
  EXPECT_EQ(js.run("return got"), json::array({payload}));
  js.run("stop(); return null;");
  js.eval(script);
  EXPECT_EQ(js.run("return got.length"), 1);
}

TEST(EventScript, PayloadArrivesAsDataNeverAsScript) {
  Js js;
  js.run("window.pwned = false; return null;");
  const json payload = {{"text", "'); window.pwned = true; ('"}, {"line", "a\u2028b"}, {"quote", "\"}"}};
  js.eval(shell::event_script(kOrigin, "evt'); window.pwned = true; ('", payload.dump()));
  EXPECT_EQ(js.run("return window.pwned"), false);
  json delivered = json::parse(js.run("return events[0].detail").get<std::string>());
  EXPECT_EQ(delivered["payload"], payload);
  EXPECT_EQ(delivered["event"], "evt'); window.pwned = true; ('");
  // Not delivered once the document is not the app's.
  js.run("location.origin = 'https://evil.test'; return null;");
  js.eval(shell::event_script(kOrigin, "x", "1"));
  EXPECT_EQ(js.run("return events.length"), 1);
}

TEST(BridgeAnswer, ValuesGoOutAsJsonAndErrorsAsText) {
  const json tricky = "</script><script>alert(1)</script>";
  EXPECT_EQ(json::parse(shell::encode_answer(tricky)), (json{{"ok", true}, {"value", tricky}}));
  EXPECT_EQ(json::parse(shell::encode_answer(tallowind::fail("boom"))), (json{{"ok", false}, {"error", "boom"}}));
  EXPECT_EQ(shell::encode_answer(json(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(shell::encode_answer(tallowind::fail("a \"b\"")), R"({"error":"a \"b\"","ok":false})");
  // Rows the database wrote as JSON text go out as they are.
  EXPECT_EQ(shell::encode_answer(shell::Answer(shell::JsonText{R"([[1,"x"]])"})), R"({"ok":true,"value":[[1,"x"]]})");
  // A binary value is data, never JSON text passed through.
  EXPECT_EQ(json::parse(shell::encode_answer(json::binary({1, 2}, 7)))["value"]["bytes"], json::array({1, 2}));
  // Invalid UTF-8 from a database text still yields valid JSON.
  EXPECT_FALSE(json::parse(shell::encode_answer(json(std::string("\xff\xfe"))), nullptr, false).is_discarded());
}

// A bridge with no page in its view: calls are parsed and routed, and refused as not the app's own.
class BridgeTest : public ::testing::Test {
 protected:
  std::string send(const std::string& message) {
    std::string answer;
    bridge.on_message(message, [&](std::string a) { answer = std::move(a); });
    return answer;
  }
  shell::GrantTable grants = tallowind::app::make_grants();
  std::vector<shell::PluginPtr> plugins;
  shell::StateRegistry states;
  shell::AppPaths paths{"com.example.test"};
  shell::Router router{grants, plugins, nullptr, nullptr, states, paths};
  shell::Bridge bridge{router, kOrigin, "main"};
};

TEST_F(BridgeTest, MalformedMessagesFailCleanly) {
  for (const char* bad : {"", "not json", "[1,2]", "{\"args\":{}}", "{\"cmd\":5}", R"({"batch":5})", R"({"batch":{}})"})
    EXPECT_EQ(json::parse(send(bad))["error"], "malformed bridge message") << bad;
}

TEST_F(BridgeTest, OversizedMessageIsRefusedBeforeParsing) {
  const std::string big =
      send(std::string(R"({"cmd":"db_execute","args":{"sql":")") + std::string(64u << 20, 'x') + "\"}}");
  EXPECT_NE(json::parse(big)["error"].get<std::string>().find("at most 33554432"), std::string::npos);
}

TEST_F(BridgeTest, BatchIsAnsweredCallByCallInOrder) {
  // Each call goes through the same checks as a lone call.
  const std::string answers = send(R"({"batch":[{"cmd":"seat_traffic_lights","args":{"barHeight":1}},{"args":{}},)"
                                   R"({"cmd":"db_query","args":[1]},{"cmd":"plugin:fs|exists","args":{}}]})");
  json each = json::parse(answers);
  ASSERT_EQ(each.size(), 4u) << answers;
  EXPECT_EQ(each[0]["error"], "Command seat_traffic_lights refused: calls are accepted only from the app's own page "
                              "in window main");
  EXPECT_EQ(each[1]["error"], "malformed bridge message");
  EXPECT_NE(each[2]["error"].get<std::string>().find("expected a map of arguments"), std::string::npos);
  EXPECT_NE(each[3]["error"].get<std::string>().find("refused"), std::string::npos);
  EXPECT_EQ(send(R"({"batch":[]})"), "[]");
}

// The message is read without a tree: an argument the host cannot read is that call's answer,
// named, and the other calls of the message are answered as usual.
TEST_F(BridgeTest, AnUnreadableArgumentIsItsCallsAnswer) {
  json each = json::parse(send(R"j({"batch":[{"cmd":"db_execute","args":{"sql":"x","params":["bad \ud83d title"]}},)j"
                               R"j({"cmd":"seat_traffic_lights","args":{"barHeight":1}}]})j"));
  ASSERT_EQ(each.size(), 2u);
  EXPECT_NE(each[1]["error"].get<std::string>().find("refused"), std::string::npos);
  // Not JSON at all (NaN): the call is answered with the argument's name.
  json one = json::parse(send(R"j({"cmd":"db_query","args":{"sql":"SELECT ?1","params":[1, NaN]}})j"));
  EXPECT_EQ(one["error"], "invalid args `params[1]` for command `db_query`: not a JSON value at byte 32 (`NaN]}}`)");
}

TEST_F(BridgeTest, AReadsAnswerKeyIsReadAndTheCallAnsweredAsUsualWithoutAView) {
  const std::string answer = send(R"({"cmd":"db_query","answerTo":"k1","args":{"sql":"SELECT 1","params":[]}})");
  EXPECT_NE(json::parse(answer)["error"].get<std::string>().find("refused"), std::string::npos) << answer;
  EXPECT_EQ(json::parse(send(R"({"cmd":"db_query","answerTo":5,"args":{}})"))["error"], "malformed bridge message");
}

TEST_F(BridgeTest, NothingRunsWithoutThePagesOwnOrigin) {
  const std::string answer = send(R"({"cmd":"seat_traffic_lights","args":{"barHeight":1}})");
  EXPECT_NE(json::parse(answer)["error"].get<std::string>().find("refused"), std::string::npos);
}

}  // namespace
