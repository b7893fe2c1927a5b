#pragma once
// What a shell plugin is: a named module that owns a set of commands and its own state.
// The shell checks the grant (command granted, window "main", the app's own page) before a
// call reaches a plugin; scopes (paths, addresses) are the plugin's own check.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

typedef struct _GtkWindow GtkWindow;

namespace tallowind::shell {

// Answers one call exactly once, on the main thread; may be called after handle() returns.
using Reply = std::function<void(Result<nlohmann::json>)>;

// Sends an event to the page (received there by listen(event, handler)).
using EmitEvent = std::function<void(const std::string& event, const nlohmann::json& payload)>;

struct Call {
  std::string command;  // the command name inside the plugin, e.g. "read_file"
  nlohmann::json args;  // always a JSON object
  Reply reply;
};

// Settings a plugin may need, filled by the shell from the compiled configuration.
struct PluginSettings {
  std::string identifier;                  // "com.holbrecken.tallowind"
  std::string version;                     // application version the updater compares against
  std::filesystem::path app_data_dir;      // $XDG_DATA_HOME/<identifier>
  std::string update_endpoint;             // release manifest address
  std::string update_pubkey;               // verification key of release signatures
  std::vector<std::string> opener_allow;   // address patterns the link opener accepts
};

struct PluginContext {
  GtkWindow* window = nullptr;  // the main window
  EmitEvent emit;
  PluginSettings settings;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  // Plugin name as the page addresses it: "fs", "dialog", "updater", "process", "loopback",
  // "opener", "notification".
  virtual std::string_view name() const = 0;
  // Called once, in registration order, before the window loads its page.
  virtual void setup(PluginContext& ctx) = 0;
  // One granted call. Unknown commands answer Error{"Command <plugin>|<command> not found"}.
  virtual void handle(Call call) = 0;
  // A script the shell places in the top frame at document start, after the bridge; empty for none.
  virtual std::string_view page_script() const { return {}; }
};

using PluginPtr = std::unique_ptr<Plugin>;

}  // namespace tallowind::shell
