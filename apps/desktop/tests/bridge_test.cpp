// The page-side bridge scripts, run in a bare JavaScriptCore context with a stand-in window, and
// the host's answer encoding. Checked as an attacker would: who may call, and that values come
// back as data.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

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
var listeners = [], posted = [], sent = [], framePosted = [];
var frame = { postMessage(m, o) { framePosted.push(m); } };
window.addEventListener = (type, fn) => { if (type === 'message') listeners.push(fn); };
window.postMessage = (m, o) => posted.push({ m: JSON.parse(JSON.stringify(m)), o });
var document = { addEventListener() {} };
var structuredClone = (x) => JSON.parse(JSON.stringify(x));
var console = { error() {}, warn() {} };
var hostAnswer = JSON.stringify({ ok: true, value: { echoed: true } });
window.webkit = { messageHandlers: { tallowind: { postMessage(t) { sent.push(t); return Promise.resolve(hostAnswer); } } } };
var deliver = (data, source, origin) => { for (const l of listeners) l({ data, source, origin }); };
)JS";

class Js {
 public:
  Js() : ctx_(jsc_context_new()) { eval(kStage); }
  ~Js() { g_object_unref(ctx_); }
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
  void load(const std::string& script) { eval(script); }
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

std::string call_message(const std::string& extra = "") {
  return "({ __tallowind_bridge__: 'call', id: 1, cmd: 'seat_traffic_lights', args: { barHeight: 52 }" + extra + " })";
}

TEST(BridgeScript, PassesOnCallsFromItsOwnWindowAtTheAppOrigin) {
  Js js;
  js.load(shell::bridge_script(kOrigin));
  EXPECT_EQ(js.run("return posted[0].m.__tallowind_bridge__"), "ready");
  js.run("deliver(" + call_message() + ", window, 'tallowind://localhost'); return null;");
  EXPECT_EQ(json::parse(js.run("return sent[0]").get<std::string>()),
            (json{{"cmd", "seat_traffic_lights"}, {"args", {{"barHeight", 52}}}}));
  // The host's answer goes back to the page as text, for the page to parse.
  EXPECT_EQ(js.run("return posted[1].m"),
            (json{{"__tallowind_bridge__", "reply"}, {"id", 1}, {"answer", R"({"ok":true,"value":{"echoed":true}})"}}));
}

TEST(BridgeScript, RefusesFramesForeignOriginsAndOversizedArguments) {
  struct Case {
    const char* name;
    std::string setup;
    std::string deliver;
    std::string refused_in;  // where the refusal goes
    const char* text;
  };
  const Case cases[] = {
      {"framed page", "", "deliver(" + call_message() + ", frame, 'http://127.0.0.1:9')", "framePosted", "refused"},
      {"frame posing as the app origin", "", "deliver(" + call_message() + ", frame, 'tallowind://localhost')",
       "framePosted", "refused"},
      {"own window, foreign origin", "", "deliver(" + call_message() + ", window, 'https://evil.test')",
       "posted.slice(1).map(p => p.m)", "refused"},
      {"document navigated away", "location.origin = 'https://evil.test';",
       "deliver(" + call_message() + ", window, 'https://evil.test')", "posted.slice(1).map(p => p.m)", "refused"},
      {"64 MiB argument", "",
       "deliver({ __tallowind_bridge__: 'call', id: 1, cmd: 'db_execute', args: { sql: 'x'.repeat(64 << 20) } }, "
       "window, 'tallowind://localhost')",
       "posted.slice(1).map(p => p.m)", "bytes of arguments, at most 33554432"},
  };
  for (const auto& c : cases) {
    Js js;
    js.load(shell::bridge_script(kOrigin));
    js.run(c.setup + c.deliver + "; return null;");
    EXPECT_EQ(js.run("return sent.length"), 0) << c.name;
    json replies = js.run("return " + c.refused_in);
    ASSERT_EQ(replies.size(), 1u) << c.name;
    json answer = json::parse(replies[0]["answer"].get<std::string>());
    EXPECT_EQ(answer["ok"], false) << c.name;
    EXPECT_NE(answer["error"].get<std::string>().find(c.text), std::string::npos) << c.name << ": " << answer;
  }
}

TEST(BridgeScript, DoesNothingInAFrameOrOnAForeignPage) {
  for (const char* setup : {"window.top = frame;", "location.origin = 'http://127.0.0.1:9';"}) {
    Js js;
    js.run(std::string(setup) + " return null;");
    js.load(shell::bridge_script(kOrigin));
    EXPECT_EQ(js.run("return listeners.length"), 0) << setup;
  }
}

TEST(MarkerScript, InvokeWaitsForTheBridgeAndSettlesFromItsAnswer) {
  Js js;
  js.load(shell::marker_script(kOrigin));
  EXPECT_EQ(js.run("return typeof window.__TALLOWIND_DESKTOP__.invoke"), "function");
  js.run("window.result = []; window.__TALLOWIND_DESKTOP__.invoke('seat_traffic_lights', { barHeight: 52 })"
         ".then(v => result.push(['ok', v]), e => result.push(['err', e])); return null;");
  EXPECT_EQ(js.run("return posted.filter(p => p.m.__tallowind_bridge__ === 'call').length"), 0);
  js.run("deliver({ __tallowind_bridge__: 'ready' }, window, 'tallowind://localhost'); return null;");
  json call = js.run("return posted.filter(p => p.m.__tallowind_bridge__ === 'call')[0]");
  EXPECT_EQ(call["m"]["cmd"], "seat_traffic_lights");
  EXPECT_EQ(call["o"], kOrigin);
  const int id = call["m"]["id"];
  // A forged answer from a frame is ignored; the bridge's own settles the call.
  js.run("deliver({ __tallowind_bridge__: 'reply', id: " + std::to_string(id) +
         ", answer: '{\"ok\":true,\"value\":\"forged\"}' }, frame, 'http://127.0.0.1:9'); return null;");
  js.run("deliver({ __tallowind_bridge__: 'reply', id: " + std::to_string(id) +
         ", answer: '{\"ok\":false,\"error\":\"db not initialized - call db_init first\"}' }, window, "
         "'tallowind://localhost'); return null;");
  EXPECT_EQ(js.run("return result"), json::array({json::array({"err", "db not initialized - call db_init first"})}));
}

TEST(MarkerScript, ListenDeliversParsedPayloadsUntilUnsubscribed) {
  Js js;
  js.load(shell::marker_script(kOrigin));
  js.run("window.got = []; window.stop = window.__TALLOWIND_DESKTOP__.listen('progress', p => got.push(p)); "
         "return null;");
  const std::string payload = R"({"chunkLength":5,"note":"</script><script>alert(1)</script>\u2028"})";
  const std::string deliver_event = "deliver({ __tallowind_bridge__: 'event', event: 'progress', payload: " +
                                    json(payload).dump() + " }, window, 'tallowind://localhost'); return null;";
  js.run(deliver_event);
  EXPECT_EQ(js.run("return got"), json::array({json::parse(payload)}));
  js.run("stop(); return null;");
  js.run(deliver_event);
  EXPECT_EQ(js.run("return got.length"), 1);
}

TEST(EventScript, PayloadArrivesAsDataNeverAsScript) {
  Js js;
  js.run("window.pwned = false; return null;");
  const json payload = {{"text", "'); window.pwned = true; ('"}, {"line", "a\u2028b"}, {"quote", "\"}"}};
  js.load(shell::event_script(kOrigin, "evt'); window.pwned = true; ('", payload.dump()));
  EXPECT_EQ(js.run("return window.pwned"), false);
  EXPECT_EQ(json::parse(js.run("return posted[0].m.payload").get<std::string>()), payload);
  EXPECT_EQ(js.run("return posted[0].m.event"), "evt'); window.pwned = true; ('");
}

TEST(Bridge, AnswersAreJsonAndMalformedMessagesFailCleanly) {
  const json tricky = "</script><script>alert(1)</script>";
  EXPECT_EQ(json::parse(shell::encode_answer(tricky)), (json{{"ok", true}, {"value", tricky}}));
  EXPECT_EQ(json::parse(shell::encode_answer(tallowind::fail("boom"))), (json{{"ok", false}, {"error", "boom"}}));
  // Invalid UTF-8 from a database text still yields valid JSON.
  EXPECT_FALSE(json::parse(shell::encode_answer(json(std::string("\xff\xfe"))), nullptr, false).is_discarded());

  tallowind::app::GrantTable grants = tallowind::app::make_grants();
  std::vector<shell::PluginPtr> plugins;
  shell::StateRegistry states;
  shell::AppPaths paths("com.example.test");
  shell::Router router(grants, plugins, nullptr, nullptr, states, paths);
  shell::Bridge bridge(router, kOrigin, "main");
  for (const char* bad : {"", "not json", "[1,2]", "{\"args\":{}}", "{\"cmd\":5}"}) {
    std::string answer;
    bridge.on_message(bad, [&](std::string a) { answer = std::move(a); });
    EXPECT_EQ(json::parse(answer)["error"], "malformed bridge message") << bad;
  }
  // Without a page of the app's own origin in the view, nothing runs.
  std::string answer;
  bridge.on_message(R"({"cmd":"seat_traffic_lights","args":{"barHeight":1}})", [&](std::string a) { answer = a; });
  EXPECT_NE(json::parse(answer)["error"].get<std::string>().find("refused"), std::string::npos);
}

}  // namespace
