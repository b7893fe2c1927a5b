/*
 * Drives the chat service in process: requests are built by hand and passed straight to its
 * handler, so no socket or server loop takes part. A test usually loads a script of turns through
 * the admin route, then sends completions that use the turns up in order, so the order of calls in
 * a test matters. Streamed bodies are split into event payloads and merged back into text, tool
 * calls, finish reason and usage, and the checks look at that merged result rather than at single
 * fragments.
 */
#include "service.hpp"

#include <gtest/gtest.h>

using namespace chat;

namespace {

// Each test builds its own, so script position, recorded requests and config overrides never carry
// over from another test.
struct Fixture {
  Service s;
  // A null body leaves the request body empty, and an empty key leaves the authorization header
  // out altogether, which is a different case from sending a wrong key.
  Response call(const std::string& method, const std::string& path, const json& body = nullptr, const std::string& key = "sk-or-test") {
    Request r;
    r.method = method;
    r.path = path;
    if (!key.empty()) r.headers["authorization"] = "Bearer " + key;
    if (!body.is_null()) r.body = body.dump();
    return s.handle(r);
  }
  // ASSERT needs a function returning void and leaves only this helper: after a refused script the
  // test is marked failed but still runs on.
  void script(const json& turns) { ASSERT_EQ(call("POST", "/admin/script", {{"turns", turns}}).status, 200); }
  Response complete(const json& messages, bool stream = true) {
    return call("POST", "/api/v1/chat/completions", {{"model", "qwen/qwen3.8-27b"}, {"messages", messages}, {"stream", stream}});
  }
};

// The data payloads of an event stream, in order, as the client's decoder reads them.
std::vector<std::string> payloads(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    // A last line without a newline still counts; at then moves past the end and stops the loop.
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(at, nl - at);
    at = nl + 1;
    // Other lines, such as comments starting with a colon and the blank separators, are dropped
    // here.
    if (line.rfind("data: ", 0) == 0) out.push_back(line.substr(6));
  }
  return out;
}

// Text, calls (merged by index), finish reason and usage of a stream; invalid payloads are skipped.
struct Merged {
  // finish stays empty when no payload carried a finish reason, which is how a broken-off stream
  // shows.
  std::string text, finish;
  std::map<int, json> calls;
  json usage, error;
  bool done = false;
  int bad = 0;
};
Merged merge(const std::string& stream) {
  Merged m;
  for (auto& p : payloads(stream)) {
    if (p == "[DONE]") {
      m.done = true;
      break;
    }
    // With exceptions off, a malformed payload gives a discarded value, which must be tested
    // before any lookup.
    json j = json::parse(p, nullptr, false);
    if (j.is_discarded()) {
      m.bad++;
      continue;
    }
    if (j.contains("usage")) m.usage = j["usage"];
    if (j.contains("error")) m.error = j["error"];
    // Non-const indexing adds missing entries as null, so a payload without choices passes through
    // the checks below without adding anything.
    auto& c = j["choices"][0];
    if (!c["finish_reason"].is_null()) m.finish = c["finish_reason"];
    auto& d = c["delta"];
    if (d.contains("content")) m.text += d["content"].get<std::string>();
    if (d.contains("tool_calls"))
      for (auto& f : d["tool_calls"]) {
        // Keyed by index, so interleaved fragments of several calls each reach their own entry; a
        // new entry starts as null and is filled in next.
        json& call = m.calls[f["index"].get<int>()];
        if (call.is_null()) call = {{"id", ""}, {"name", ""}, {"arguments", ""}};
        if (f.contains("id")) call["id"] = f["id"];
        if (f["function"].contains("name")) call["name"] = f["function"]["name"];
        // Arguments are joined as raw text, since a single fragment need not be valid JSON; parse
        // them only after the merge.
        call["arguments"] = call["arguments"].get<std::string>() + f["function"].value("arguments", "");
      }
  }
  return m;
}

const json kUser = json::array({{{"role", "user"}, {"content", "hi"}}});

}  // namespace

TEST(ChatStream, TextAndToolCallsInFragmentsWithUsage) {
  Fixture f;
  // The text has multi-byte characters: a split inside one would give a payload that fails to
  // parse, and its part would be missing from the merged text.
  f.script({{{"text", "Grüße, ça va? ✓"}, {"pieces", 7}},
            {{"tool_calls", {{{"name", "list_tasks"}, {"arguments", {{"status", "open"}}}}, {{"name", "navigate"}, {"arguments", "{\"route\":\"/today\"}"}, {"no_id", true}}}},
             {"interleave", true}, {"pieces", 4}}});
  Response text = f.complete(kUser);
  ASSERT_EQ(text.status, 200);
  EXPECT_EQ(text.content_type, "text/event-stream");
  EXPECT_EQ(text.body.rfind(": OPENROUTER PROCESSING", 0), 0u);
  Merged a = merge(text.body);
  EXPECT_EQ(a.text, "Grüße, ça va? ✓");
  EXPECT_EQ(a.finish, "stop");
  EXPECT_TRUE(a.done);
  EXPECT_GT(a.usage["total_tokens"].get<int>(), 0);

  Merged b = merge(f.complete(kUser).body);
  ASSERT_EQ(b.calls.size(), 2u);
  EXPECT_EQ(b.calls[0]["name"], "list_tasks");
  // These arguments were scripted as an object, so they are compared parsed; the second call's
  // were scripted as text and must come back unchanged.
  EXPECT_EQ(json::parse(b.calls[0]["arguments"].get<std::string>()), json({{"status", "open"}}));
  EXPECT_NE(b.calls[0]["id"], "");
  EXPECT_EQ(b.calls[1]["id"], "");  // a provider that never sends an id
  EXPECT_EQ(b.calls[1]["arguments"], "{\"route\":\"/today\"}");
  EXPECT_EQ(b.finish, "tool_calls");
}

TEST(ChatStream, ExpectationsAreCheckedAgainstTheRequest) {
  Fixture f;
  // The first expected result lists only ok, while the message sent also has data, so extra fields
  // must not cause a mismatch.
  f.script({{{"expect", {{"last_role", "tool"}, {"tool_results", {{{"ok", true}}, {{"ok", false}, {"error", "user declined"}}}}}}, {"text", "ok"}},
            {{"expect", {{"system_contains", "tallowind"}, {"not_contains", "secret"}}}, {"text", "fine"}}});
  json messages = {{{"role", "system"}, {"content", "You are inside tallowind"}},
                   {{"role", "assistant"}, {"content", nullptr}, {"tool_calls", json::array()}},
                   {{"role", "tool"}, {"tool_call_id", "a"}, {"content", "{\"ok\":true,\"data\":1}"}},
                   {{"role", "tool"}, {"tool_call_id", "b"}, {"content", "{\"ok\":false,\"error\":\"user declined\"}"}}};
  EXPECT_EQ(f.complete(messages).status, 200);
  messages.push_back({{"role", "user"}, {"content", "a secret"}});
  Response bad = f.complete(messages);
  EXPECT_EQ(bad.status, 400);
  // Turns are numbered from 0, so the second completion reports turn 1. The system message still
  // satisfies system_contains, leaving the forbidden word as the failing check.
  EXPECT_NE(json::parse(bad.body)["error"]["message"].get<std::string>().find("script mismatch at turn 1: the messages contain \"secret\""), std::string::npos);
  EXPECT_EQ(json::parse(f.call("GET", "/admin/state").body)["mismatches"].size(), 1u);
}

TEST(ChatStream, ErrorsCutsAndBrokenFragments) {
  Fixture f;
  // Five turns for the five completions below, one each; adding or moving a call shifts every
  // later check.
  f.script({{{"error", {{"status", 429}, {"message", "Rate limit exceeded"}, {"retry_after", 7}}}},
            {{"error", {{"status", 402}}}},
            {{"text", "a long answer that breaks off"}, {"pieces", 6}, {"cut", true}},
            {{"text", "kept"}, {"bad_fragment", true}},
            {{"text", "partial"}, {"stream_error", {{"code", 502}, {"message", "Upstream error"}}}}});
  Response limited = f.complete(kUser);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.headers.at(0), (std::pair<std::string, std::string>{"Retry-After", "7"}));
  EXPECT_EQ(json::parse(limited.body)["error"]["message"], "Rate limit exceeded");
  EXPECT_EQ(f.complete(kUser).status, 402);

  Response cut = f.complete(kUser);
  EXPECT_TRUE(cut.cut);
  Merged c = merge(cut.body);
  // A cut stream has delivered some text but neither a finish reason nor the closing [DONE].
  EXPECT_FALSE(c.done);
  EXPECT_EQ(c.finish, "");
  EXPECT_FALSE(c.text.empty());

  Merged b = merge(f.complete(kUser).body);
  // The broken payload comes on top of the real ones, so skipping it loses no text.
  EXPECT_EQ(b.bad, 1);
  EXPECT_EQ(b.text, "kept");

  Merged e = merge(f.complete(kUser).body);
  EXPECT_EQ(e.error["code"], 502);
  EXPECT_EQ(e.finish, "error");
}

TEST(ChatService, KeysModelsPlainAnswersAndRefusals) {
  Fixture f;
  EXPECT_EQ(f.call("GET", "/api/v1/key", nullptr, "sk-wrong").status, 401);
  EXPECT_EQ(f.call("GET", "/api/v1/key", nullptr, "").status, 401);
  EXPECT_EQ(f.call("GET", "/api/v1/key").status, 200);
  // The override wins even over a valid key and stays set, yet the completions further down still
  // answer.
  f.call("POST", "/admin/config", {{"key_status", 503}});
  EXPECT_EQ(f.call("GET", "/api/v1/key").status, 503);

  json models = json::parse(f.call("GET", "/api/v1/models").body)["data"];
  EXPECT_EQ(models[0]["id"], "qwen/qwen3.8-27b");

  // The body is valid here, so only the key can cause the refusal; the next two use a good key and
  // break one field each.
  EXPECT_EQ(f.call("POST", "/api/v1/chat/completions", {{"model", "m"}, {"messages", kUser}}, "sk-bad").status, 401);
  EXPECT_EQ(f.call("POST", "/api/v1/chat/completions", {{"messages", kUser}}).status, 400);
  EXPECT_EQ(f.call("POST", "/api/v1/chat/completions", {{"model", "m"}, {"messages", json::array()}}).status, 400);

  // without a script the last message is echoed; without stream: true the answer is one JSON object
  json plain = json::parse(f.complete(kUser, false).body);
  EXPECT_EQ(plain["object"], "chat.completion");
  EXPECT_EQ(plain["choices"][0]["message"]["content"], "You said: hi");
  EXPECT_EQ(plain["choices"][0]["finish_reason"], "stop");

  // Loaded only now, because the echo answer above depends on there being no script.
  f.script({{{"tool_calls", {{{"name", "get_day_load"}, {"arguments", {{"day", "2026-03-01"}}}}}}}});
  json calls = json::parse(f.complete(kUser, false).body)["choices"][0]["message"]["tool_calls"];
  EXPECT_EQ(calls[0]["function"]["arguments"], "{\"day\":\"2026-03-01\"}");
  EXPECT_EQ(calls[0]["type"], "function");
  // Only the two answered completions count: the three refused ones and the key and model calls
  // are not recorded.
  EXPECT_EQ(json::parse(f.call("GET", "/admin/requests").body)["requests"].size(), 2u);
  // A tool call without a name is refused when the script is loaded. This goes through call
  // because script() would assert a 200.
  EXPECT_EQ(f.call("POST", "/admin/script", {{"turns", {{{"tool_calls", {{{"arguments", "{}"}}}}}}}}).status, 400);
}
