#pragma once
// Routes one bridge call: "plugin:<name>|<command>" to a shell-core module or a plugin after the
// grant check, any other name to the program's own command handler.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_paths.hpp"
#include "shell/grants.hpp"
#include "shell/plugin.hpp"
#include "shell/state.hpp"

namespace tallowind::shell {

// JSON text a command has already written (the rows of a query), sent to the page as it stands.
struct JsonText {
  std::string text;
};

// What an own command answers: a JSON value, or JSON text.
using Answer = std::variant<nlohmann::json, JsonText>;
using AnswerReply = std::function<void(Result<Answer>)>;

struct InvokeRequest {
  std::string command;    // as the page sent it
  std::string_view args;  // the JSON text of an object, as the page sent it; valid during the call
  std::string window_label;
  const StateRegistry* states = nullptr;
  const AppPaths* paths = nullptr;
  AnswerReply reply;
};

// The program's own commands; answers false for a name it does not know.
using InvokeHandler = std::function<bool(InvokeRequest&)>;

// The shell's own modules (app, event, path, window, ...) addressed like plugins.
class CoreModules {
 public:
  virtual ~CoreModules() = default;
  virtual void handle(std::string_view module, Call call) = 0;
};

bool is_core_module(std::string_view name);

class Router {
 public:
  Router(const GrantTable& grants, const std::vector<PluginPtr>& plugins, CoreModules* core, InvokeHandler handler,
         const StateRegistry& states, const AppPaths& paths)
      : grants_(grants), plugins_(plugins), core_(core), handler_(std::move(handler)), states_(states),
        paths_(paths) {}

  // own_page: the call came from the app's own top-level page. Every call is answered exactly
  // once; a command that throws is answered with the exception's text as its error.
  void route(std::string command, nlohmann::json args, std::string window_label, bool own_page, AnswerReply reply);
  // The same with the arguments as the page sent them (JSON text, checked for its syntax), which
  // own commands read without building a value tree. The text need only last for the call.
  void route_text(std::string command, std::string_view args, std::string window_label, bool own_page,
                  AnswerReply reply);

 private:
  void dispatch(const std::string& command, std::string_view args, std::string window_label, bool own_page,
                const AnswerReply& reply);

  const GrantTable& grants_;
  const std::vector<PluginPtr>& plugins_;
  CoreModules* core_;
  InvokeHandler handler_;
  const StateRegistry& states_;
  const AppPaths& paths_;
};

}  // namespace tallowind::shell
