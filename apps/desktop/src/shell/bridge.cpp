#include "shell/bridge.hpp"

#include <cstdio>
#include <memory>

#include <webkit2/webkit2.h>

#include "shell/page_scripts.hpp"
#include "shell/test_hooks.hpp"
#ifdef TALLOWIND_HAVE_PLUGINS
#include "shell/plugins/opener_click_script.hpp"
#endif

namespace tallowind::shell {

std::string encode_answer(const Result<nlohmann::json>& r) {
  nlohmann::json out = r.ok() ? nlohmann::json{{"ok", true}, {"value", r.value()}}
                              : nlohmann::json{{"ok", false}, {"error", r.error()}};
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Answers are made in a context of our own: the one a message arrives in is WebKit's shared
// deserialisation context, which it may release before a late (asynchronous) answer.
JSCContext* answer_context() {
  static JSCContext* context = jsc_context_new();
  return context;
}

// Owns one reference to the reply until the (possibly late) answer is sent.
struct PendingReply {
  explicit PendingReply(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(reply); }
  WebKitScriptMessageReply* reply;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  auto pending = std::make_shared<PendingReply>(reply);
  auto answer = [pending](std::string text) {
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* v = jsc_value_new_string_from_bytes(answer_context(), bytes);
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

void Bridge::on_message(const std::string& text, std::function<void(std::string)> answer) {
  // The bridge script holds calls to the limit; this is for anything that got past it.
  if (text.size() > kMaxArgsBytes + 1024) {
    answer(encode_answer(fail("invalid args: " + std::to_string(text.size()) + " bytes of arguments, at most " +
                              std::to_string(kMaxArgsBytes))));
    return;
  }
  nlohmann::json msg = nlohmann::json::parse(text, nullptr, false);
  if (msg.is_discarded() || !msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
    answer(encode_answer(fail("malformed bridge message")));
    return;
  }
  std::string command = msg["cmd"].get<std::string>();
  nlohmann::json args = msg.contains("args") ? std::move(msg["args"]) : nlohmann::json::object();
  if (test_hooks().log_calls) {
    std::string shown = args.dump();
    if (shown.size() > 200) shown = shown.substr(0, 200) + "...";
    std::fprintf(stderr, "[bridge] %s %s\n", command.c_str(), shown.c_str());
  }
  router_.route(std::move(command), std::move(args), window_label_, own_page(),
                [answer = std::move(answer)](Result<nlohmann::json> r) { answer(encode_answer(r)); });
}

void Bridge::deliver_event(const std::string& event, const std::string& payload_json) {
  if (!view_ || !own_page()) return;
  const std::string script = event_script(origin_, event, payload_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tallowind::shell
