#pragma once
// restart: the program starts itself again from its executable's path (the updated file after an
// install) with the same arguments.
#include <string>
#include <vector>

#include "shell/plugin.hpp"

namespace tallowind::shell::plugins {

// The arguments this process was started with, argv[0] included.
Result<std::vector<std::string>> own_arguments();

// Replaces this process with a fresh start of its executable; returns only on failure.
Error restart_process();

class ProcessPlugin : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
  void setup(PluginContext&) override {}
  void handle(Call call) override;
};

}  // namespace tallowind::shell::plugins
