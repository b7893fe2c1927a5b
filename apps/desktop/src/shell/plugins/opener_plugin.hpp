#pragma once
// open_url {url}: opens an allowed address with the desktop's default handler.
#include <functional>
#include <string>
#include <vector>

#include "shell/plugin.hpp"
#include "shell/plugins/opener_click_script.hpp"

namespace tallowind::shell::plugins {

// Hands an address to the desktop; calls done once with the outcome, on the main thread.
using UriLauncher = std::function<void(const std::string& uri, GtkWindow* parent, std::function<void(Result<void>)> done)>;

// GIO's default handler for the address's scheme (g_app_info_launch_default_for_uri_async).
UriLauncher default_uri_launcher();

class OpenerPlugin : public Plugin {
 public:
  explicit OpenerPlugin(UriLauncher launcher = default_uri_launcher()) : launch_(std::move(launcher)) {}

  std::string_view name() const override { return "opener"; }
  void setup(PluginContext& ctx) override;
  void handle(Call call) override;
  // Link clicks that would open a second window go to the desktop's handler instead.
  std::string_view page_script() const override { return kOpenerClickScript; }

 private:
  UriLauncher launch_;
  std::vector<std::string> allow_;
  GtkWindow* window_ = nullptr;
};

}  // namespace tallowind::shell::plugins
