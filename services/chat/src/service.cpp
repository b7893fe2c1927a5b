/*
 * Answers chat-completion requests from a queue of scripted turns held in memory, without a real
 * model. handle routes by path: the admin endpoints fill the queue and set switches, and
 * completions takes the front turn, checks the request against its expectation and then builds an
 * error, one JSON answer or a list of server-sent events. With an empty queue it echoes the last
 * message. Nothing is sent from here; the caller gets a Response with the body or chunks plus the
 * delay and cut flags, and has to carry those out.
 */
#include "service.hpp"

#include <algorithm>
#include <ctime>

namespace chat {

namespace {

json error_body(int status, const std::string& message) { return {{"error", {{"code", status}, {"message", message}}}}; }

// A negative retry_after leaves the header out, while 0 is sent as a real value.
Response error(int status, const std::string& message, int retry_after = -1) {
  Response r = Response::json_body(status, error_body(status, message));
  if (retry_after >= 0) r.headers.emplace_back("Retry-After", std::to_string(retry_after));
  return r;
}

// Splits text into at most n pieces on code-point boundaries, so every piece is valid UTF-8.
std::vector<std::string> split(const std::string& text, int n) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  // Raising n to at least 1 keeps the division below from dividing by zero.
  n = std::max(1, n);
  // Rounds up so the count stays within n: 10 bytes in 3 pieces give a step of 4 and pieces of 4,
  // 4 and 2. Short text can give fewer pieces than asked for.
  size_t step = std::max<size_t>(1, (text.size() + size_t(n) - 1) / size_t(n));
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + step);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end++;
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// Content may be null or a list of parts; both count as empty text here instead of throwing.
std::string content_of(const json& m) {
  if (!m.is_object() || !m.contains("content") || !m["content"].is_string()) return "";
  return m["content"].get<std::string>();
}

// True when every member of `want` is in `have` with the same value (recursively for objects).
bool subset(const json& want, const json& have) {
  if (want.is_object()) {
    if (!have.is_object()) return false;
    // contains must come first, since reading a missing key of a const object is undefined. Extra
    // members in `have` are ignored, but arrays must match in full: [1] does not match [1, 2].
    for (auto& [k, v] : want.items())
      if (!have.contains(k) || !subset(v, have[k])) return false;
    return true;
  }
  return want == have;
}

}  // namespace

Response Response::json_body(int status, const json& j) {
  Response r;
  r.status = status;
  r.content_type = "application/json";
  // dump throws on text that is not valid UTF-8, one reason why split keeps code points whole.
  r.body = j.dump();
  return r;
}

// Reads one scripted turn, with defaults for missing members. A bad shape or a member of the wrong
// type throws, and admin turns that into a 400.
Turn turn_from_json(const json& j) {
  Turn t;
  if (!j.is_object()) throw std::runtime_error("a turn must be an object");
  t.expect = j.value("expect", json::object());
  t.text = j.value("text", "");
  if (j.contains("tool_calls")) t.tool_calls = j["tool_calls"];
  if (!t.tool_calls.is_array()) throw std::runtime_error("tool_calls must be a list");
  // Checked here because completions later reads the name without looking again.
  for (auto& c : t.tool_calls)
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) throw std::runtime_error("a tool call needs a name");
  // A nonzero status is what makes completions answer with an error, so an error object without
  // one becomes 500.
  if (j.contains("error")) {
    const json& e = j["error"];
    t.status = e.value("status", 500);
    t.message = e.value("message", "");
    t.retry_after = e.value("retry_after", -1);
  }
  t.stream_error = j.value("stream_error", json());
  t.cut = j.value("cut", false);
  t.bad_fragment = j.value("bad_fragment", false);
  t.interleave = j.value("interleave", false);
  t.pieces = j.value("pieces", 3);
  t.delay_ms = j.value("delay_ms", 0);
  t.finish_reason = j.value("finish_reason", "");
  return t;
}

// Returns an empty string when the request meets the checks, otherwise a description of the first
// one that fails. An expectation that is not an object checks nothing.
std::string check_expectation(const json& expect, const json& request) {
  if (!expect.is_object()) return "";
  const json messages = request.value("messages", json::array());
  const json last = messages.empty() ? json::object() : messages.back();
  // contains and not_contains search the serialised messages, so they also see roles and tool
  // calls, and quotes or line breaks appear there in escaped form.
  const std::string all = messages.dump();
  for (auto& [k, v] : expect.items()) {
    if (k == "last_role") {
      if (last.value("role", "") != v) return "the last message's role is " + last.value("role", "none") + ", not " + v.get<std::string>();
    } else if (k == "last_contains") {
      if (content_of(last).find(v.get<std::string>()) == std::string::npos) return "the last message does not contain " + v.dump();
    } else if (k == "system_contains") {
      if (messages.empty() || messages[0].value("role", "") != "system" || content_of(messages[0]).find(v.get<std::string>()) == std::string::npos)
        return "the system message does not contain " + v.dump();
    } else if (k == "contains") {
      if (all.find(v.get<std::string>()) == std::string::npos) return "the messages do not contain " + v.dump();
    } else if (k == "not_contains") {
      if (all.find(v.get<std::string>()) != std::string::npos) return "the messages contain " + v.dump();
    } else if (k == "model") {
      if (request.value("model", "") != v) return "the model is " + request.value("model", "none");
    } else if (k == "tools") {
      // A missing tools list counts as 0, so a check of 0 states that the request offers none.
      size_t n = request.contains("tools") && request["tools"].is_array() ? request["tools"].size() : 0;
      if (n != v.get<size_t>()) return "the request offers " + std::to_string(n) + " tools";
    } else if (k == "tool_names_include") {
      std::set<std::string> names;
      if (request.contains("tools") && request["tools"].is_array())
        for (auto& t : request["tools"])
          if (t.contains("function") && t["function"].contains("name")) names.insert(t["function"]["name"].get<std::string>());
      for (auto& n : v)
        if (!names.count(n.get<std::string>())) return "the request offers no tool " + n.dump();
    } else if (k == "max_messages") {
      if (messages.size() > v.get<size_t>()) return "the request has " + std::to_string(messages.size()) + " messages";
    } else if (k == "tool_results") {
      // the tool messages at the end of the request, in order, each holding the given members
      size_t first = messages.size();
      while (first > 0 && messages[first - 1].value("role", "") == "tool") first--;
      // Counts just the unbroken run at the end: for user, assistant, tool, tool, first is 2 and
      // have is 2. Tool messages from earlier rounds are left out.
      size_t have = messages.size() - first;
      if (have != v.size()) return "the request ends with " + std::to_string(have) + " tool results, not " + std::to_string(v.size());
      for (size_t i = 0; i < v.size(); i++) {
        // Parsing without exceptions turns a result that is not JSON into a mismatch message.
        json parsed = json::parse(content_of(messages[first + i]), nullptr, false);
        if (parsed.is_discarded() || !subset(v[i], parsed))
          return "tool result " + std::to_string(i) + " is " + content_of(messages[first + i]) + ", expected " + v[i].dump();
      }
    } else {
      // A misspelt check fails the turn instead of passing unnoticed.
      return "unknown expectation " + k;
    }
  }
  return "";
}

// The default list covers three cases: a priced model with tools, a free one with tools and one
// without tools. completions does not look models up here; it accepts any string as the model.
Service::Service() {
  models_ = json::array({
      {{"id", "qwen/qwen3.8-27b"}, {"name", "Qwen: Qwen3.8 27B"}, {"supported_parameters", {"tools", "tool_choice", "temperature"}},
       {"pricing", {{"prompt", "0.0000001"}, {"completion", "0.0000004"}}}, {"context_length", 131072}},
      {{"id", "vendor/free-model:free"}, {"name", "Vendor: Free Model (free)"}, {"supported_parameters", {"tools"}},
       {"pricing", {{"prompt", "0"}, {"completion", "0"}}}, {"context_length", 32768}},
      {{"id", "vendor/no-tools"}, {"name", "Vendor: No Tools"}, {"supported_parameters", {"temperature"}},
       {"pricing", {{"prompt", "0"}, {"completion", "0"}}}, {"context_length", 8192}},
  });
}

// One counter serves all prefixes, so a first answer with one tool call uses call_1 and then
// gen-2.
std::string Service::next_id(const std::string& prefix) { return prefix + std::to_string(++counter_); }

// Expects lower-case header names, as on_request supplies them. The "Bearer " prefix is matched
// exactly, and the 7 skipped is its length.
bool Service::authorised(const Request& req) const {
  auto it = req.headers.find("authorization");
  if (it == req.headers.end() || it->second.rfind("Bearer ", 0) != 0) return false;
  return keys.count(it->second.substr(7)) > 0;
}

// The admin paths come first and need no key. A known API path with the wrong method ends in the
// same 404 as an unknown path.
Response Service::handle(const Request& req) {
  if (req.path.rfind("/admin/", 0) == 0) return admin(req);
  if (req.path == "/api/v1/chat/completions" && req.method == "POST") return completions(req);
  if (req.path == "/api/v1/models" && req.method == "GET") return models(req);
  if (req.path == "/api/v1/key" && req.method == "GET") return key(req);
  return error(404, "Not Found");
}

Response Service::models(const Request&) {
  // The model list needs no key, as the service's own does not.
  return Response::json_body(200, {{"data", models_}});
}

Response Service::key(const Request& req) {
  // The forced status is tested before the key, so it also hits requests without a valid one.
  if (key_status_) return error(key_status_, "Internal Server Error");
  if (!authorised(req)) return error(401, "No auth credentials found");
  std::string k = req.headers.at("authorization").substr(7);
  // Shows the first 9 and last 3 characters: "sk-or-test" becomes "sk-or-tes...est". The size test
  // keeps the start position from wrapping on shorter keys.
  return Response::json_body(200, {{"data", {{"label", k.substr(0, 9) + "..." + k.substr(k.size() > 3 ? k.size() - 3 : 0)},
                                             {"limit", nullptr}, {"usage", 0}, {"is_free_tier", false}, {"limit_remaining", nullptr}}}});
}

Response Service::completions(const Request& req) {
  if (!authorised(req)) return error(401, "No auth credentials found");
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return error(400, "Invalid JSON body");
  if (!body.contains("model") || !body["model"].is_string()) return error(400, "No model given");
  if (!body.contains("messages") || !body["messages"].is_array() || body["messages"].empty()) return error(400, "No messages given");
  for (auto& m : body["messages"])
    if (!m.is_object() || !m.contains("role")) return error(400, "Every message needs a role");
  // Logged after validation but before the forced status, so a request refused by that switch
  // shows up in the log while its turn stays in the queue.
  requests_.push_back(body);
  if (completions_status_) return error(completions_status_, "Internal Server Error");

  Turn turn;
  if (turns_.empty()) {
    // No script: echo the last message, so the program can be tried by hand.
    turn.text = "You said: " + content_of(body["messages"].back());
  } else {
    // The turn leaves the queue before its checks run, so a mismatch or a scripted error uses it
    // up too.
    turn = turns_.front();
    turns_.pop_front();
  }
  // Counts from 0 and includes echoed answers, so the index matches the position in the script as
  // long as no echo came before it.
  int index = served_++;
  std::string mismatch = check_expectation(turn.expect, body);
  if (!mismatch.empty()) {
    mismatches_.push_back({{"turn", index}, {"problem", mismatch}});
    return error(400, "script mismatch at turn " + std::to_string(index) + ": " + mismatch);
  }
  if (turn.status) {
    Response r = error(turn.status, turn.message.empty() ? "Provider returned error" : turn.message, turn.retry_after);
    r.delay_ms = turn.delay_ms;
    return r;
  }

  struct Call {
    std::string id, name, args;
    bool no_id;
  };
  std::vector<Call> calls;
  for (auto& c : turn.tool_calls) {
    // A string is passed on unchanged, which lets a script send arguments that are not valid JSON;
    // other values are serialised.
    std::string args = !c.contains("arguments") ? "{}" : c["arguments"].is_string() ? c["arguments"].get<std::string>() : c["arguments"].dump();
    // next_id runs even when the script gives an id, so the counter moves on either way.
    calls.push_back({c.value("id", next_id("call_")), c["name"].get<std::string>(), args, c.value("no_id", false)});
  }
  std::string finish = !turn.finish_reason.empty() ? turn.finish_reason : calls.empty() ? "stop" : "tool_calls";
  std::string id = next_id("gen-");
  std::string model = body["model"];
  int64_t created = int64_t(std::time(nullptr));
  // A rough estimate of four bytes per token plus 12 per tool call: 10 bytes of text and one call
  // give 3 + 12 = 15 completion tokens.
  json usage = {{"prompt_tokens", int(req.body.size() / 4)}, {"completion_tokens", int((turn.text.size() + 3) / 4) + int(calls.size()) * 12}};
  usage["total_tokens"] = usage["prompt_tokens"].get<int>() + usage["completion_tokens"].get<int>();

  if (!body.value("stream", false)) {
    json message = {{"role", "assistant"}, {"content", turn.text}};
    if (!calls.empty()) {
      message["tool_calls"] = json::array();
      for (auto& c : calls) message["tool_calls"].push_back({{"id", c.id}, {"type", "function"}, {"function", {{"name", c.name}, {"arguments", c.args}}}});
    }
    json answer = {{"id", id}, {"object", "chat.completion"}, {"created", created}, {"model", model}, {"provider", "Stand-in"},
                   {"choices", {{{"index", 0}, {"message", message}, {"finish_reason", finish}}}}, {"usage", usage}};
    // The error replaces the whole answer, but the status stays 200, so a client has to look into
    // the body.
    if (turn.stream_error.is_object()) answer = {{"error", turn.stream_error}};
    Response r = Response::json_body(200, answer);
    r.delay_ms = turn.delay_ms;
    return r;
  }

  Response r;
  r.status = 200;
  r.content_type = "text/event-stream";
  r.delay_ms = turn.delay_ms;
  // Adds one chunk in the stream format. Members of extra go to the top level and replace those of
  // the same name; that is how usage and error get in.
  auto event = [&](const json& delta, const json& finish_reason, const json& extra = json()) {
    json chunk = {{"id", id}, {"object", "chat.completion.chunk"}, {"created", created}, {"model", model}, {"provider", "Stand-in"},
                  {"choices", {{{"index", 0}, {"delta", delta}, {"finish_reason", finish_reason}}}}};
    if (extra.is_object())
      for (auto& [k, v] : extra.items()) chunk[k] = v;
    r.chunks.push_back("data: " + chunk.dump() + "\n\n");
  };
  // A line starting with a colon is a comment in server-sent events, which readers must skip.
  r.chunks.push_back(": OPENROUTER PROCESSING\n\n");
  event({{"role", "assistant"}, {"content", ""}}, nullptr);
  for (auto& piece : split(turn.text, turn.pieces)) event({{"content", piece}}, nullptr);
  // The event framing is intact but the JSON inside breaks off, so just the parsing of this one
  // event fails.
  if (turn.bad_fragment) r.chunks.push_back("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"lost\"\n\n");

  // Each call: a first fragment with id, type and name, then its arguments in pieces.
  std::vector<std::vector<json>> frags(calls.size());
  // The fragments are collected per call before any is sent, so the same lists serve both sending
  // orders. The index is what ties a fragment to its call.
  for (size_t i = 0; i < calls.size(); i++) {
    json first = {{"index", i}, {"type", "function"}, {"function", {{"name", calls[i].name}, {"arguments", ""}}}};
    if (!calls[i].no_id) first["id"] = calls[i].id;
    frags[i].push_back(first);
    for (auto& piece : split(calls[i].args, turn.pieces)) frags[i].push_back({{"index", i}, {"function", {{"arguments", piece}}}});
  }
  // Sends one fragment per call in each round, last call first: two calls come as 1, 0, 1, 0. A
  // call that has run out of fragments is skipped, and a round that sends nothing ends the loop.
  if (turn.interleave) {
    for (size_t step = 0, more = 1; more; step++) {
      more = 0;
      for (size_t i = calls.size(); i-- > 0;)
        if (step < frags[i].size()) {
          event({{"tool_calls", {frags[i][step]}}}, nullptr);
          more = 1;
        }
    }
  } else {
    for (auto& list : frags)
      for (auto& f : list) event({{"tool_calls", {f}}}, nullptr);
  }
  if (turn.cut) {
    // Keep the first half: the reader sees text, then the connection closes with no end.
    r.chunks.resize(std::max<size_t>(2, r.chunks.size() / 2 + 1));
    // A cut stream gets no finish reason, usage or [DONE], and it takes precedence over
    // stream_error. With 5 chunks, 3 are kept: the comment, the role and the first piece of text.
    r.cut = true;
  } else {
    if (turn.stream_error.is_object()) {
      // The status 200 is already settled, so the failure travels inside an event with
      // finish_reason "error"; missing members are filled in.
      json err = turn.stream_error;
      if (!err.contains("code")) err["code"] = 502;
      if (!err.contains("message")) err["message"] = "Provider returned error";
      event({{"content", ""}}, "error", {{"error", err}});
    } else {
      event(json::object(), finish, {{"usage", usage}});
    }
    r.chunks.push_back("data: [DONE]\n\n");
  }
  // The body repeats the chunks as one text. apply in main.cpp sends the chunks whenever there are
  // some.
  for (auto& c : r.chunks) r.body += c;
  return r;
}

Response Service::admin(const Request& req) {
  // An empty body counts as an empty object, so GET and DELETE requests pass the JSON check.
  json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
  if (body.is_discarded()) return error(400, "Invalid JSON body");
  if (req.path == "/admin/script" && req.method == "POST") {
    // Turns are read into a local queue first, so one bad turn rejects the whole script and leaves
    // the current one as it was.
    std::deque<Turn> turns;
    try {
      for (auto& t : body.value("turns", json::array())) turns.push_back(turn_from_json(t));
    } catch (const std::exception& e) {
      return error(400, e.what());
    }
    // A new script restarts the turn index and the mismatch list, but the request log stays until
    // it is deleted through /admin/requests.
    if (!body.value("append", false)) {
      turns_.clear();
      served_ = 0;
      mismatches_.clear();
    }
    for (auto& t : turns) turns_.push_back(std::move(t));
    return Response::json_body(200, {{"remaining", turns_.size()}});
  }
  if (req.path == "/admin/config" && req.method == "POST") {
    if (body.contains("keys")) {
      // The list replaces the accepted keys, including those from the command line; an empty list
      // refuses every key.
      keys.clear();
      for (auto& k : body["keys"]) keys.insert(k.get<std::string>());
    }
    if (body.contains("models")) models_ = body["models"];
    // Both forced statuses stay in effect until they are set to 0.
    if (body.contains("key_status")) key_status_ = body["key_status"];
    if (body.contains("completions_status")) completions_status_ = body["completions_status"];
    return Response::json_body(200, json::object());
  }
  if (req.path == "/admin/state" && req.method == "GET")
    return Response::json_body(200, {{"remaining", turns_.size()}, {"served", served_}, {"mismatches", mismatches_}, {"requests", requests_.size()}});
  if (req.path == "/admin/requests") {
    if (req.method == "DELETE") {
      requests_.clear();
      return Response::json_body(200, json::object());
    }
    return Response::json_body(200, {{"requests", requests_}});
  }
  return error(404, "Not Found");
}

}  // namespace chat
