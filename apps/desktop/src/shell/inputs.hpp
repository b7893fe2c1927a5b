#pragma once
// Everything the shell is told about the program it hosts, as plain data that the program
// builds: identity, its one window, the origin it serves, the grant table, how a page gets its
// policy header, the assets and the plugins' settings. The shell knows nothing else of it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_table.hpp"
#include "shell/grants.hpp"

namespace tallowind::shell {

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct WindowSpec {
  std::string label;
  std::string start_page;  // key in the embedded assets, without the leading "/"
  std::string title;
  int width, height;
  int min_width, min_height;
  Rgba background;
  bool resizable = true;
  bool decorated = true;
};

// The policy header of one HTML page, from the hashes of the scripts it may run and the nonce of
// this run.
using PagePolicy = std::function<std::string(const std::vector<std::string_view>& global_hashes,
                                             const std::vector<std::string_view>& page_hashes,
                                             std::string_view nonce)>;

struct ShellInputs {
  std::string product_name;  // also the application name
  std::string version;
  std::string identifier;    // per-application folders derive from it
  WindowSpec window;
  std::string scheme;        // "tallowind"
  std::string app_origin;    // "tallowind://localhost"
  GrantTable grants;
  PagePolicy page_policy;
  const AssetTable* assets = nullptr;
  std::string update_endpoint;            // release manifest address
  std::string update_pubkey;              // verification key of release signatures
  std::vector<std::string> opener_allow;  // address patterns the link opener accepts
};

}  // namespace tallowind::shell
