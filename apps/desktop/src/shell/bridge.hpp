#pragma once
// The command bridge: the message handler lives in an isolated script world whose bridge script
// runs in the top frame only, so no framed or foreign page can reach it.
#include <functional>
#include <string>

#include "shell/extension.hpp"
#include "shell/router.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace tallowind::shell {

class Bridge {
 public:
  // extension: told of every call passed on; may be null.
  Bridge(Router& router, std::string app_origin, std::string window_label, ShellExtension* extension = nullptr)
      : router_(router), origin_(std::move(app_origin)), window_label_(std::move(window_label)),
        extension_(extension) {}
  // Adds the bridge and marker scripts and the handler to the view's content manager.
  void install(WebKitUserContentManager* manager);
  void attach(WebKitWebView* view) { view_ = view; }
  // Delivers an event to the page's listen() handlers.
  void deliver_event(const std::string& event, const std::string& payload_json);
  // The view shows one of the app's own pages (the check behind every call).
  bool own_page() const;

  // One message from the bridge script: {"cmd": ..., "args": ...} as JSON text.
  void on_message(std::string_view text, std::function<void(std::string)> answer);

 private:
  Router& router_;
  std::string origin_;
  std::string window_label_;
  ShellExtension* extension_;
  WebKitWebView* view_ = nullptr;
};

// Adds a script to the page's world of the top frame at document start.
void add_page_script(WebKitUserContentManager* manager, const std::string& source);

// The JSON text the bridge script hands back to the page: {"ok":true,"value":...} or
// {"ok":false,"error":"..."}.
std::string encode_answer(const Result<Answer>& result);
std::string encode_answer(Result<Answer>&& result);

}  // namespace tallowind::shell
