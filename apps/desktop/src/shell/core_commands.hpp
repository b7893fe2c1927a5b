#pragma once
// The shell's own modules as the page calls them: app, event, path, window, webview, resources
// (image, menu and tray answer that they are not available on Linux).
#include <string_view>

#include "shell/app_paths.hpp"
#include "shell/events.hpp"
#include "shell/inputs.hpp"
#include "shell/router.hpp"

typedef struct _GtkWindow GtkWindow;

namespace tallowind::shell {

class ShellCore : public CoreModules {
 public:
  ShellCore(const ShellInputs& inputs, const AppPaths& paths, EventHub& events)
      : inputs_(inputs), paths_(paths), events_(events) {}
  void set_window(GtkWindow* window) { window_ = window; }
  void handle(std::string_view module, Call call) override;

 private:
  Result<nlohmann::json> app(const std::string& cmd, const nlohmann::json& args);
  Result<nlohmann::json> event(const std::string& cmd, const nlohmann::json& args);
  Result<nlohmann::json> path(const std::string& cmd, const nlohmann::json& args);
  Result<nlohmann::json> window(const std::string& cmd, const nlohmann::json& args);
  Result<nlohmann::json> webview(const std::string& cmd, const nlohmann::json& args);

  const ShellInputs& inputs_;
  const AppPaths& paths_;
  EventHub& events_;
  GtkWindow* window_ = nullptr;
};

}  // namespace tallowind::shell
