#pragma once
// Switches of the automation build (tallowind-automation), set from its command line. The
// shipped program reads no argument and leaves them all off.
#include <string>

#include "shell/asset_table.hpp"

namespace tallowind::shell {

struct TestHooks {
  bool automation_build = false;  // set first thing by the automation build's entry, never by the shipped one
  bool driver = false;       // --automation: a WebDriver session controls the view
  bool log_calls = false;    // print every call the bridge passes on to standard error
  bool bench_paint = false;  // --bench-paint: print "painted" at the first paint
  int bench_bridge = 0;      // --bench-bridge N: time N calls of seat_traffic_lights, print, quit
  std::string bench_page;    // --bench-page PATH: open this page instead of the start page
  const AssetTable* assets = nullptr;  // --web-dir DIR: serve this export instead of the embedded one
};

TestHooks& test_hooks();

}  // namespace tallowind::shell
