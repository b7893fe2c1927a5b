#include "shell/bridge.hpp"

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <webkit2/webkit2.h>

#include "db/values.hpp"
#include "shell/page_scripts.hpp"
#include "shell/test_hooks.hpp"
#ifdef TALLOWIND_HAVE_PLUGINS
#include "shell/plugins/opener_click_script.hpp"
#endif

namespace tallowind::shell {

std::string encode_answer(const Result<nlohmann::json>& r) {
  // The same text as dumping {"ok":true,"value":v} or {"error":e,"ok":false} (keys sorted),
  // without copying the value into a new object first.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  if (!r.ok()) return "{\"error\":" + nlohmann::json(r.error()).dump(-1, ' ', false, kReplace) + ",\"ok\":false}";
  const nlohmann::json& v = r.value();
  if (v.is_null()) return R"({"ok":true,"value":null})";
  std::string out = R"({"ok":true,"value":)";
  if (const auto* text = db::as_json_text(v)) {
    out.reserve(out.size() + text->size() + 1);
    out.append(reinterpret_cast<const char*>(text->data()), text->size());
  } else {
    out += v.dump(-1, ' ', false, kReplace);
  }
  out += '}';
  return out;
}

namespace {

// Owns one reference to the reply until the (possibly late) answer is sent, and one to the
// context the message arrived in. WebKit serialises a reply only from that context (its shared
// one); a value made in a context of our own is a second VM on this thread, and WebKit's
// allocator ends up freeing the same memory twice under a stream of answers.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  auto answer = [pending](std::string text) {
    auto* owned = new std::string(std::move(text));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    JSCValue* v = jsc_value_new_string_from_bytes(pending->context, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(pending->reply, v);
    g_object_unref(v);
  };
  if (!jsc_value_is_string(value)) {
    answer(encode_answer(fail("malformed bridge message")));
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  bridge->on_message(message, std::move(answer));
  return TRUE;
}

}  // namespace

void Bridge::install(WebKitUserContentManager* manager) {
  // The isolated world's script comes first so that it listens before the page can call.
  const std::string bridge = bridge_script(origin_);
  const std::string marker = marker_script(origin_);
  WebKitUserScript* in_world =
      webkit_user_script_new_for_world(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  WebKitUserScript* in_page = webkit_user_script_new(marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, in_world);
  webkit_user_content_manager_add_script(manager, in_page);
  webkit_user_script_unref(in_world);
  webkit_user_script_unref(in_page);
#ifdef TALLOWIND_HAVE_PLUGINS
  // The link opener's click interception, which calls through the marker.
  const std::string opener(plugins::kOpenerClickScript);
  WebKitUserScript* clicks = webkit_user_script_new(opener.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, clicks);
  webkit_user_script_unref(clicks);
#endif

  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler, kBridgeWorld);
}

bool Bridge::own_page() const {
  if (!view_) return false;
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri) return false;
  std::string_view u(uri);
  return u.starts_with(origin_) && (u.size() == origin_.size() || u[origin_.size()] == '/');
}

namespace {

struct Parsed {
  std::string command;
  nlohmann::json args;
};

// One call of a message: {"cmd": "...", "args": {...}}; args absent counts as {}.
bool take_call(nlohmann::json& msg, Parsed& out) {
  if (!msg.is_object()) return false;
  auto cmd = msg.find("cmd");
  if (cmd == msg.end() || !cmd->is_string()) return false;
  out.command = std::move(cmd->get_ref<std::string&>());
  auto args = msg.find("args");
  out.args = args != msg.end() ? std::move(*args) : nlohmann::json::object();
  return true;
}

// The automation build's call log, written by a thread of its own: on the main thread a burst
// of calls would wait for the reader of the pipe.
class CallLog {
 public:
  static CallLog& get() {
    static CallLog* log = new CallLog;  // lives until the process ends
    return *log;
  }
  void add(const Parsed& call) {
    std::string shown = call.args.dump();
    if (shown.size() > 200) shown = shown.substr(0, 200) + "...";
    std::lock_guard lock(mutex_);
    pending_ += "[bridge] ";
    pending_ += call.command;
    pending_ += ' ';
    pending_ += shown;
    pending_ += '\n';
  }
  void flush() { wake_.notify_one(); }

 private:
  CallLog() { std::thread([this] { run(); }).detach(); }
  void run() {
    std::string out;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !pending_.empty(); });
        out.swap(pending_);
      }
      // Whole lines, at most PIPE_BUF bytes a write where they fit: such a write is never
      // interleaved with what the web process writes to the same pipe.
      for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        end = end == std::string::npos ? out.size() : end + 1;
        for (size_t next; end < out.size() && (next = out.find('\n', end)) != std::string::npos &&
                          next + 1 - at <= PIPE_BUF;)
          end = next + 1;
        std::fwrite(out.data() + at, 1, end - at, stderr);
        at = end;
      }
      out.clear();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
};

// The answers of a message carrying several calls, sent as one array once the last is in.
// Own commands answer at once and in order, so each answer is usually appended as it comes.
struct BatchAnswers {
  explicit BatchAnswers(size_t n, std::function<void(std::string)> a) : late(n), left(n), answer(std::move(a)) {}
  void put(size_t i, std::string text) {
    if (i == next) {
      append(std::move(text));
      while (next < late.size() && late[next]) append(std::move(*late[next]));
    } else {
      late[i] = std::move(text);
    }
    if (--left == 0) {
      out += ']';
      answer(std::move(out));
    }
  }
  void append(std::string text) {
    out += next++ ? ',' : '[';
    out += text;
  }
  std::string out;
  std::vector<std::optional<std::string>> late;
  size_t next = 0, left;
  std::function<void(std::string)> answer;
};

}  // namespace

void Bridge::on_message(const std::string& text, std::function<void(std::string)> answer) {
  // The bridge script holds calls to the limit; this is for anything that got past it.
  if (text.size() > kMaxArgsBytes + 1024) {
    answer(encode_answer(fail("invalid args: " + std::to_string(text.size()) + " bytes of arguments, at most " +
                              std::to_string(kMaxArgsBytes))));
    return;
  }
  nlohmann::json msg = nlohmann::json::parse(text, nullptr, false);
  const bool logging = test_hooks().log_calls;
  Parsed call;
  if (take_call(msg, call)) {
    if (logging) {
      CallLog::get().add(call);
      CallLog::get().flush();
    }
    router_.route(std::move(call.command), std::move(call.args), window_label_, own_page(),
                  [answer = std::move(answer)](Result<nlohmann::json> r) { answer(encode_answer(r)); });
    return;
  }
  // {"batch": [call, ...]}: the page's calls of one turn, run in order, each answered on its own.
  auto batch = msg.is_object() && !msg.contains("cmd") ? msg.find("batch") : msg.end();
  if (batch == msg.end() || !batch->is_array()) {
    answer(encode_answer(fail("malformed bridge message")));
    return;
  }
  auto& calls = batch->get_ref<nlohmann::json::array_t&>();
  if (calls.empty()) {
    answer("[]");
    return;
  }
  auto answers = std::make_shared<BatchAnswers>(calls.size(), std::move(answer));
  for (size_t i = 0; i < calls.size(); ++i) {
    if (!take_call(calls[i], call)) {
      answers->put(i, encode_answer(fail("malformed bridge message")));
      continue;
    }
    if (logging) CallLog::get().add(call);
    router_.route(std::move(call.command), std::move(call.args), window_label_, own_page(),
                  [answers, i](Result<nlohmann::json> r) { answers->put(i, encode_answer(r)); });
  }
  if (logging) CallLog::get().flush();
}

void Bridge::deliver_event(const std::string& event, const std::string& payload_json) {
  if (!view_ || !own_page()) return;
  const std::string script = event_script(origin_, event, payload_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tallowind::shell
