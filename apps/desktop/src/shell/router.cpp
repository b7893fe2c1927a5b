#include "shell/router.hpp"

#include <array>

#include "app/args.hpp"

namespace tallowind::shell {

bool is_core_module(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kCore = {"app",       "event", "image",   "menu",  "path",
                                                            "resources", "tray",  "webview", "window"};
  for (auto n : kCore)
    if (n == name) return true;
  return false;
}

std::string not_found_error(std::string_view command) { return "Command " + std::string(command) + " not found"; }

void Router::route(std::string command, nlohmann::json args, std::string window_label, bool own_page, Reply reply) {
  if (args.is_null()) args = nlohmann::json::object();
  if (!args.is_object()) {
    reply(fail(app::not_an_object_error(command, args)));
    return;
  }
  // Nothing runs for a page that is not the app's own, own commands included.
  if (!own_page || window_label != grants_.window_label) {
    reply(fail("Command " + command + " refused: calls are accepted only from the app's own page in window main"));
    return;
  }

  constexpr std::string_view kPrefix = "plugin:";
  if (command.starts_with(kPrefix)) {
    std::string_view rest = std::string_view(command).substr(kPrefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
      reply(fail(not_found_error(command)));
      return;
    }
    std::string_view plugin = rest.substr(0, bar), name = rest.substr(bar + 1);
    auto granted = app::check_grant(grants_, plugin, name, window_label, own_page);
    if (!granted) {
      reply(fail(granted.error()));
      return;
    }
    Call call{std::string(name), std::move(args), std::move(reply)};
    if (is_core_module(plugin)) {
      if (core_) return core_->handle(plugin, std::move(call));
      call.reply(fail(not_found_error(command)));
      return;
    }
    for (const auto& p : plugins_) {
      if (p->name() == plugin) return p->handle(std::move(call));
    }
    call.reply(fail(not_found_error(command)));
    return;
  }

  InvokeRequest req{command, std::move(args), std::move(window_label), &states_, &paths_, reply};
  if (!handler_ || !handler_(req)) reply(fail(not_found_error(command)));
}

}  // namespace tallowind::shell
