#pragma once
// Our webview shell on WebKitGTK: a builder that takes plugins (in order), managed state, the
// program's own command handler and a start-up hook, and an App that runs the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/app_paths.hpp"
#include "shell/extension.hpp"
#include "shell/inputs.hpp"
#include "shell/plugin.hpp"
#include "shell/router.hpp"
#include "shell/state.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tallowind::shell {

class App;
using SetupHook = std::function<Result<void>(App&)>;

class Builder {
 public:
  Builder& plugin(PluginPtr p) {
    plugins_.push_back(std::move(p));
    return *this;
  }
  template <class T>
  Builder& manage(std::shared_ptr<T> state) {
    states_.manage(std::move(state));
    return *this;
  }
  Builder& invoke_handler(InvokeHandler h) {
    handler_ = std::move(h);
    return *this;
  }
  Builder& setup(SetupHook h) {
    setup_ = std::move(h);
    return *this;
  }
  const std::vector<PluginPtr>& plugins() const { return plugins_; }

  // extension: what a test build adds; null in the shipped program.
  std::unique_ptr<App> build(ShellInputs inputs, std::unique_ptr<ShellExtension> extension = nullptr);

 private:
  std::vector<PluginPtr> plugins_;
  StateRegistry states_;
  InvokeHandler handler_;
  SetupHook setup_;
};

struct AppImpl;

class App {
 public:
  ~App();
  // Creates the window when the loop is ready and runs until the window closes.
  // Answers an error when the display or the event loop cannot start.
  Result<void> run();

  const ShellInputs& inputs() const;
  const StateRegistry& states() const;
  const AppPaths& paths() const;
  // Sends an event to the page's listen() handlers.
  void emit(const std::string& event, const nlohmann::json& payload);

 private:
  friend class Builder;
  App() = default;
  std::unique_ptr<AppImpl> impl_;
};

}  // namespace tallowind::shell
