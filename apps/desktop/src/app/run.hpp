#pragma once
#include <memory>

#include "shell/asset_table.hpp"
#include "shell/extension.hpp"

namespace tallowind::app {

// What the automation build changes; the shipped program runs with none of it.
struct RunOptions {
  bool automation = false;                            // the automation build's policy and opener
  const shell::AssetTable* assets = nullptr;          // served instead of the embedded export
  std::unique_ptr<shell::ShellExtension> extension;  // WebDriver control, probes, call log
};

// Builds the program and runs its window until it closes; ends the process on a fatal error.
void run(RunOptions options = {});

}  // namespace tallowind::app
