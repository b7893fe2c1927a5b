#include "shell/bridge.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <webkit2/webkit2.h>

#include "common/args.hpp"
#include "common/json_text.hpp"
#include "common/owners.hpp"
#include "shell/page_scripts.hpp"

namespace tallowind::shell {

std::string encode_answer(Result<Answer>&& r) {
  // Rows written as text are wrapped where they lie: a large answer is not copied again.
  if (r.ok()) {
    if (auto* text = std::get_if<JsonText>(&r.value())) {
      static constexpr std::string_view kHead = R"({"ok":true,"value":)";
      std::string out = std::move(text->text);
      out.reserve(out.size() + kHead.size() + 1);
      out.insert(0, kHead);
      out += '}';
      return out;
    }
  }
  return encode_answer(static_cast<const Result<Answer>&>(r));
}

std::string encode_answer(const Result<Answer>& r) {
  // The same text as dumping {"ok":true,"value":v} or {"error":e,"ok":false} (keys sorted),
  // without copying the value into a new object first.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  if (!r.ok()) return "{\"error\":" + nlohmann::json(r.error()).dump(-1, ' ', false, kReplace) + ",\"ok\":false}";
  std::string out = R"({"ok":true,"value":)";
  if (const auto* text = std::get_if<JsonText>(&r.value())) {
    out.reserve(out.size() + text->text.size() + 1);
    out += text->text;
  } else {
    const auto& v = std::get<nlohmann::json>(r.value());
    if (v.is_null()) return R"({"ok":true,"value":null})";
    out += v.dump(-1, ' ', false, kReplace);
  }
  out += '}';
  return out;
}

namespace {

// The text as bytes that own it: WebKit reads a large answer from them without a copy of ours.
GBytesPtr bytes_owning(std::string text) {
  auto* owned = new std::string(std::move(text));
  return GBytesPtr(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
}

// Owns one reference to the reply until the (possibly late) answer is sent, and one to the
// context the message arrived in. WebKit serialises a reply only from that context (its shared
// one); a value made in a context of our own is a second VM on this thread, and WebKit's
// allocator ends up freeing the same memory twice under a stream of answers.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  MessageReply reply;
  GObj<JSCContext> context;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  auto answer = [pending](std::string text) {
    GBytesPtr bytes = bytes_owning(std::move(text));
    GObj<JSCValue> v(jsc_value_new_string_from_bytes(pending->context.get(), bytes.get()));
    webkit_script_message_reply_return_value(pending->reply.get(), v.get());
  };
  if (!jsc_value_is_string(value)) {
    answer(encode_answer(fail("malformed bridge message")));
    return TRUE;
  }
  GStr text(jsc_value_to_string(value));
  bridge->on_message(text.get() ? std::string_view(text.get()) : std::string_view(), std::move(answer));
  return TRUE;
}

}  // namespace

void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  UserScript script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

void Bridge::install(WebKitUserContentManager* manager) {
  // The isolated world's script comes first so that it listens before the page can call.
  const std::string bridge = bridge_script(origin_);
  const std::string marker = marker_script(origin_);
  UserScript in_world(webkit_user_script_new_for_world(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld,
                                                       nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, in_world.get());
  add_page_script(manager, marker);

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

// The answers of a message carrying several calls, sent as one array once the last is in. Calls
// are run as they are read; own commands answer at once and in order, so each answer is usually
// appended as it comes.
struct BatchAnswers {
  explicit BatchAnswers(std::function<void(std::string)> a) : answer(std::move(a)) {}
  size_t expect() {
    late.emplace_back();
    ++left;
    return late.size() - 1;
  }
  void put(size_t i, std::string text) {
    if (i == next) {
      append(std::move(text));
      while (next < late.size() && late[next]) append(std::move(*late[next]));
    } else {
      late[i] = std::move(text);
    }
    --left;
    send_when_done();
  }
  // No more calls come.
  void close() {
    closed = true;
    send_when_done();
  }
  void send_when_done() {
    if (!closed || left || sent) return;
    sent = true;
    out += out.empty() ? "[]" : "]";
    answer(std::move(out));
  }
  void append(std::string text) {
    out += next++ ? ',' : '[';
    out += text;
  }
  std::string out;
  std::vector<std::optional<std::string>> late;
  size_t next = 0, left = 0;
  bool closed = false, sent = false;
  std::function<void(std::string)> answer;
};

// One call of a message: {"cmd": "...", "args": {...}}; args absent counts as {}. The arguments
// stay text, checked for their syntax.
struct PageCall {
  std::string command;
  std::string_view args = "{}";
  bool has_command = false;
  // The page's key for an answer it can take straight into its own world.
  std::string answer_to;
};

// Reads the call object that comes next. A call of the wrong shape is read to its end and
// answered "malformed bridge message" (`shaped` false); text that is not JSON fails, with its
// answer: the arguments' error when the command was read, else "malformed bridge message".
Result<PageCall> read_call(jsontext::Reader& r, bool& shaped) {
  PageCall call;
  shaped = true;
  const auto unreadable = [&](const std::string& why) -> Error {
    if (!call.has_command) return fail("malformed bridge message");
    return fail(invalid_arg(call.command, "", why));
  };
  if (r.peek() != '{') {
    shaped = false;
    if (auto v = r.skip(); !v) return fail("malformed bridge message");
    return call;
  }
  r.eat('{');
  bool empty = r.eat('}');
  std::string scratch;
  while (!empty) {
    auto key = r.string(scratch);
    if (!key || !r.eat(':')) return unreadable(key ? "expected ':' after a key" : key.error());
    if (key.value() == "cmd" && r.peek() == '"') {
      auto cmd = r.string(call.command);
      if (!cmd) return fail("malformed bridge message");
      if (cmd.value().data() != call.command.data()) call.command.assign(cmd.value());
      call.has_command = true;
    } else if (key.value() == "answerTo" && r.peek() == '"') {
      auto to = r.string(call.answer_to);
      if (!to) return unreadable(to.error());
      if (to.value().data() != call.answer_to.data()) call.answer_to.assign(to.value());
    } else if (key.value() == "args") {
      const size_t start = r.at();
      auto v = r.skip();
      if (!v) {
        // Name the value that could not be read, as the argument reader would.
        if (!call.has_command) return fail("malformed bridge message");
        jsontext::ReadError error;
        jsontext::Reader again(r.text().substr(start));
        (void)again.value(error);
        if (!error.path.empty() && error.path[0] == '.') error.path.erase(0, 1);
        return fail(invalid_arg(call.command, error.path, error.reason.empty() ? v.error() : error.reason));
      }
      call.args = v.value();
    } else {
      if (key.value() == "cmd" || key.value() == "answerTo") shaped = false;
      if (auto v = r.skip(); !v) return unreadable(v.error());
    }
    if (r.eat(',')) continue;
    if (r.eat('}')) break;
    return unreadable("expected ',' or '}' in the call");
  }
  if (!call.has_command) shaped = false;
  return call;
}

// Below this an answer goes back as the reply: the hand-over costs a second message.
constexpr size_t kHandOverBytes = 64u << 10;

// Hands an answer straight to the page's world of the top frame (the copies of a reply into the
// bridge's world and of its event into the page's are most of a large read's time), then replies
// with a short note, or with an error when the page did not take it (another document, or a key
// it does not know).
void hand_to_page(WebKitWebView* view, const std::string& origin, const std::string& key, std::string text,
                  std::function<void(std::string)> answer) {
  const std::string body = answer_script(origin);
  text.push_back('\0');  // a GVariant string holds its terminator
  GBytesPtr bytes = bytes_owning(std::move(text));
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "key", g_variant_new_string(key.c_str()));
  g_variant_builder_add(&args, "{sv}", "text", g_variant_new_from_bytes(G_VARIANT_TYPE_STRING, bytes.get(), TRUE));
  auto* waiting = new std::function<void(std::string)>(std::move(answer));
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), g_variant_builder_end(&args), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::string)>> answer(static_cast<std::function<void(std::string)>*>(data));
        GErrorOut error;
        GObj<JSCValue> taken(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result,
                                                                                   error.out()));
        if (taken && jsc_value_is_boolean(taken.get()) && jsc_value_to_boolean(taken.get()))
          (*answer)(R"({"ok":true,"value":null,"handedOver":true})");
        else
          (*answer)(encode_answer(fail("the answer could not be handed to the page")));
      },
      waiting);
}

}  // namespace

void Bridge::on_message(std::string_view text, std::function<void(std::string)> answer) {
  // The bridge script holds calls to the limit; this is for anything that got past it.
  if (text.size() > kMaxArgsBytes + 1024) {
    answer(encode_answer(fail("invalid args: " + std::to_string(text.size()) + " bytes of arguments, at most " +
                              std::to_string(kMaxArgsBytes))));
    return;
  }
  // The message is read as it goes: no value tree of it is ever built. {"cmd": ...} is one call;
  // {"batch": [call, ...]} the page's calls of one turn, run in order, each answered on its own.
  jsontext::Reader r(text);
  const auto route = [&](PageCall& call, AnswerReply reply) {
    if (extension_) extension_->on_call(call.command, call.args);
    router_.route_text(std::move(call.command), call.args, window_label_, own_page(), std::move(reply));
  };
  const auto single = [&](jsontext::Reader& from) {
    bool shaped = true;
    auto call = read_call(from, shaped);
    if (call && (!shaped || !from.at_end())) call = fail("malformed bridge message");
    if (!call) return answer(encode_answer(fail(call.error())));
    if (!call.value().answer_to.empty() && view_) {
      route(call.value(), [answer, view = view_, origin = origin_, key = std::move(call.value().answer_to)](
                              Result<Answer> a) mutable {
        std::string text = encode_answer(std::move(a));
        if (text.size() < kHandOverBytes) return answer(std::move(text));
        hand_to_page(view, origin, key, std::move(text), std::move(answer));
      });
    } else {
      route(call.value(), [answer](Result<Answer> a) { answer(encode_answer(std::move(a))); });
    }
    if (extension_) extension_->on_message_done();
  };
  // A batch is an object whose only key is "batch"; anything else is read as one call.
  jsontext::Reader probe(text);
  std::string key;
  auto first = probe.eat('{') ? probe.string(key) : Result<std::string_view>(fail(""));
  if (!first || first.value() != "batch" || !probe.eat(':') || probe.peek() != '[') return single(r);
  r = probe;
  r.eat('[');
  auto answers = std::make_shared<BatchAnswers>(std::move(answer));
  if (!r.eat(']')) {
    for (;;) {
      const size_t i = answers->expect();
      bool shaped = true;
      auto call = read_call(r, shaped);
      if (call && !shaped) {
        answers->put(i, encode_answer(fail("malformed bridge message")));
      } else if (!call) {
        // Nothing after a call that cannot be read can be found: the page's later calls of this
        // message get no answer of their own and fail as a malformed answer.
        answers->put(i, encode_answer(fail(call.error())));
        break;
      } else {
        route(call.value(), [answers, i](Result<Answer> a) { answers->put(i, encode_answer(std::move(a))); });
      }
      if (r.eat(',')) continue;
      if (!r.eat(']') || !r.eat('}') || !r.at_end()) answers->put(answers->expect(), encode_answer(fail("malformed bridge message")));
      break;
    }
  }
  if (extension_) extension_->on_message_done();
  answers->close();
}

void Bridge::deliver_event(const std::string& event, const std::string& payload_json) {
  if (!view_ || !own_page()) return;
  const std::string script = event_script(origin_, event, payload_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tallowind::shell
