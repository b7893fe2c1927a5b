/*
 * Builds the shell's plugins and passes their ownership to the caller in one vector; fs and dialog
 * are constructed with a common FsScope, the others with their default arguments.
 */
#include "shell/plugins/registry.hpp"

#include "shell/plugins/dialog_plugin.hpp"
#include "shell/plugins/fs_plugin.hpp"
#include "shell/plugins/loopback_plugin.hpp"
#include "shell/plugins/notification_plugin.hpp"
#include "shell/plugins/opener_plugin.hpp"
#include "shell/plugins/process_plugin.hpp"
#include "shell/plugins/updater_plugin.hpp"

namespace tallowind::shell {

std::vector<PluginPtr> make_plugins() {
  using namespace plugins;
  // Handed to both users as a shared pointer, since this function's own reference ends when it
  // returns.
  auto scope = std::make_shared<FsScope>();
  std::vector<PluginPtr> list;
  list.push_back(std::make_unique<FsPlugin>(scope));
  list.push_back(std::make_unique<DialogPlugin>(scope));
  list.push_back(std::make_unique<UpdaterPlugin>());
  list.push_back(std::make_unique<ProcessPlugin>());
  list.push_back(std::make_unique<LoopbackPlugin>());
  list.push_back(std::make_unique<OpenerPlugin>());
  list.push_back(std::make_unique<NotificationPlugin>());
  return list;
}

}  // namespace tallowind::shell
