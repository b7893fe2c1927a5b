#include "shell/bridge.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <webkit2/webkit2.h>

#include "common/owners.hpp"
#include "shell/page_scripts.hpp"

namespace tallowind::shell {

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
    auto* owned = new std::string(std::move(text));
    GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
    GObj<JSCValue> v(jsc_value_new_string_from_bytes(pending->context.get(), bytes.get()));
    webkit_script_message_reply_return_value(pending->reply.get(), v.get());
  };
  if (!jsc_value_is_string(value)) {
    answer(encode_answer(fail("malformed bridge message")));
    return TRUE;
  }
  GStr text(jsc_value_to_string(value));
  bridge->on_message(text.get(), std::move(answer));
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
  Parsed call;
  if (take_call(msg, call)) {
    if (extension_) {
      extension_->on_call(call.command, call.args);
      extension_->on_message_done();
    }
    router_.route(std::move(call.command), std::move(call.args), window_label_, own_page(),
                  [answer = std::move(answer)](Result<Answer> r) { answer(encode_answer(r)); });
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
    if (extension_) extension_->on_call(call.command, call.args);
    router_.route(std::move(call.command), std::move(call.args), window_label_, own_page(),
                  [answers, i](Result<Answer> r) { answers->put(i, encode_answer(r)); });
  }
  if (extension_) extension_->on_message_done();
}

void Bridge::deliver_event(const std::string& event, const std::string& payload_json) {
  if (!view_ || !own_page()) return;
  const std::string script = event_script(origin_, event, payload_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tallowind::shell
