#pragma once
// The seven plugins in their registration order: fs, dialog, updater, process, loopback,
// opener, notification. fs and dialog share one scope, so a picked file becomes readable.
#include <vector>

#include "shell/plugin.hpp"

namespace tallowind::shell {

std::vector<PluginPtr> make_plugins();

}  // namespace tallowind::shell
