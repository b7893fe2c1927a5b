/*
 * Takes a call from the page, decides who handles it and sees that at most one answer goes back.
 * route turns a value tree into text and joins route_text, which wraps the reply and catches
 * exceptions around dispatch. dispatch then checks the argument shape, the calling page and, for
 * plugin commands, the grant, before it passes the call to a core module, a plugin or the
 * program's own handler.
 */
#include "shell/router.hpp"

#include <array>
#include <memory>

#include "common/args.hpp"

namespace tallowind::shell {

bool is_core_module(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kCore = {"app",       "event", "image",   "menu",  "path",
                                                            "resources", "tray",  "webview", "window"};
  for (auto n : kCore)
    if (n == name) return true;
  return false;
}

namespace {

// Passes the first answer of a call on and drops any later one.
struct OnceReply {
  explicit OnceReply(AnswerReply r) : reply(std::move(r)) {}
  void send(Result<Answer> r) {
    if (sent) return;
    sent = true;
    reply(std::move(r));
  }
  AnswerReply reply;
  bool sent = false;
};

}  // namespace

void Router::route(std::string command, nlohmann::json args, std::string window_label, bool own_page,
                   AnswerReply reply) {
  // Invalid UTF-8 is replaced rather than thrown on, which matters because this line runs outside
  // the try block in route_text.
  const std::string text = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  route_text(std::move(command), text, std::move(window_label), own_page, std::move(reply));
}

void Router::route_text(std::string command, std::string_view args, std::string window_label, bool own_page,
                        AnswerReply reply) {
  // Copies of the reply share this one object, so they also share its sent flag, and it lives on
  // for handlers that answer after the call has returned. If a command answers and then throws,
  // the error sent below is dropped.
  auto once = std::make_shared<OnceReply>(std::move(reply));
  AnswerReply answer = [once](Result<Answer> r) { once->send(std::move(r)); };
  // The one place where a fault of a command becomes its error: nothing a page sends may end
  // the program.
  try {
    dispatch(command, std::move(args), std::move(window_label), own_page, answer);
  } catch (const std::exception& e) {
    once->send(fail("Command " + command + " failed: " + e.what()));
  } catch (...) {
    once->send(fail("Command " + command + " failed"));
  }
}

void Router::dispatch(const std::string& command, std::string_view args, std::string window_label, bool own_page,
                      const AnswerReply& reply) {
  while (!args.empty() && (args.front() == ' ' || args.front() == '\n' || args.front() == '\r' || args.front() == '\t'))
    args.remove_prefix(1);
  if (args.empty() || args.starts_with("null")) args = "{}";
  // The line above guarantees at least one character here. Text that is not an object is parsed
  // merely to choose the error: bad syntax, or a valid value of the wrong kind.
  if (args.front() != '{') {
    auto v = read_args(command, args);
    if (!v) return reply(fail(v.error()));
    return reply(fail(not_an_object_error(command, v.value())));
  }
  // Nothing runs for a page that is not the app's own, own commands included.
  if (!own_page || window_label != grants_.window_label)
    return reply(
        fail("Command " + command + " refused: calls are accepted only from the app's own page in window main"));

  constexpr std::string_view kPrefix = "plugin:";
  if (command.starts_with(kPrefix)) {
    std::string_view rest = std::string_view(command).substr(kPrefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) return reply(command_not_found(command));
    std::string_view plugin = rest.substr(0, bar), name = rest.substr(bar + 1);
    // The grant comes before the arguments are parsed and the plugin is looked up, so a refused
    // call gets the grant error even if its plugin does not exist.
    auto granted = check_grant(grants_, plugin, name, window_label, own_page);
    if (!granted) return reply(fail(granted.error()));
    auto tree = read_args(command, args);
    if (!tree) return reply(fail(tree.error()));
    Call call{std::string(name), std::move(tree.value()), [reply](Result<nlohmann::json> r) { reply(std::move(r)); }};
    // Core names are tested first, so a plugin registered under one of them is not reached.
    if (is_core_module(plugin)) {
      if (core_) return core_->handle(plugin, std::move(call));
      return reply(command_not_found(command));
    }
    for (const auto& p : plugins_) {
      if (p->name() == plugin) return p->handle(std::move(call));
    }
    return reply(command_not_found(command));
  }

  // Own commands get the text unparsed. A handler that returns true takes over the duty to answer;
  // false, or no handler at all, is answered here as not found.
  InvokeRequest req{command, args, std::move(window_label), &states_, &paths_, reply};
  if (!handler_ || !handler_(req)) reply(command_not_found(command));
}

}  // namespace tallowind::shell
