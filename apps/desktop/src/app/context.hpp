#pragma once
// The application context: everything the shell needs to know about this program, built once.
#include <string>

#include "app/config.hpp"
#include "app/csp.hpp"
#include "app/grants.hpp"
#include "shell/asset_table.hpp"

namespace tallowind::app {

struct AppContext {
  Config config;
  CspConfig csp;
  GrantTable grants;
  const shell::AssetTable* assets = nullptr;
  std::string package_name;
  std::string package_version;
  bool automation = false;
};

AppContext build_context();

}  // namespace tallowind::app
