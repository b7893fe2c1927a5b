#pragma once
// The program's compiled configuration: identity, its one window, the updater and the
// addresses of outside services that the policy and the link opener name.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/inputs.hpp"

namespace tallowind::app {

struct Identity {
  std::string product_name;  // also the window title
  std::string version;
  std::string identifier;    // per-application folders derive from it
};

using Rgba = shell::Rgba;
using WindowConfig = shell::WindowSpec;

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;
};

// Addresses of outside services; deployment settings.
struct ServiceHosts {
  std::string web_host;             // serves the framed captcha page
  std::string font_styles;          // web-font style sheets
  std::string font_files;           // web-font files
  std::string backend;              // backend origin (scheme, host, port)
  std::string chat;                 // chat-completion service
  std::string doh;                  // public DNS-over-HTTPS resolver
  std::string calendar_token;       // calendar service token endpoint host
  std::string calendar_api;         // calendar service API host
  std::vector<std::string> crash_ingest;  // wildcard ingest hosts
  std::string dev_server;           // local development server (development policy only)
};

struct Config {
  Identity identity;
  WindowConfig window;
  UpdaterConfig updater;
  ServiceHosts services;
  std::vector<std::string> opener_allow;  // eight address patterns
  // Origins under which the shell serves the app and answers the bridge.
  std::string scheme;       // "tallowind"
  std::string app_origin;   // "tallowind://localhost"
  std::vector<std::string> bridge_origins;  // the two command-bridge origins of connect-src
};

Config make_config();

}  // namespace tallowind::app
