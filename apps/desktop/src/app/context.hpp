#pragma once
// The application context: everything the shell needs to know about this program, built once.
#include <string>

#include "app/config.hpp"
#include "app/csp.hpp"
#include "app/grants.hpp"
#include "shell/asset_table.hpp"
#include "shell/inputs.hpp"

namespace tallowind::app {

struct AppContext {
  Config config;
  CspConfig csp;
  shell::GrantTable grants;
  const shell::AssetTable* assets = nullptr;
  std::string package_name;
  std::string package_version;
  bool automation = false;
};

// automation: the automation build (its policy and link opener also admit the loopback address).
// assets: served instead of the embedded export when given.
AppContext build_context(bool automation = false, const shell::AssetTable* assets = nullptr);

// The shell's inputs made from the context.
shell::ShellInputs shell_inputs(const AppContext& ctx);

}  // namespace tallowind::app
