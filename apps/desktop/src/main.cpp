#include "app/run.hpp"

#if TALLOWIND_AUTOMATION
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "shell/asset_pack.hpp"
#include "shell/test_hooks.hpp"
#endif

int main(int argc, char** argv) {
#if TALLOWIND_AUTOMATION
  auto& hooks = tallowind::shell::test_hooks();
  hooks.automation_build = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--automation") hooks.driver = hooks.log_calls = true;
    else if (a == "--bench-paint") hooks.bench_paint = true;
    else if (a == "--bench-bridge" && i + 1 < argc) hooks.bench_bridge = std::atoi(argv[++i]);
    else if (a == "--bench-page" && i + 1 < argc) hooks.bench_page = argv[++i];
    else if (a == "--web-dir" && i + 1 < argc) {
      // An export built against the test stand-ins, served without rebuilding the program.
      static std::unique_ptr<tallowind::shell::LoadedAssets> loaded;
      try {
        loaded = tallowind::shell::load_web_dir(argv[++i]);
      } catch (const std::exception& e) {
        std::cerr << "--web-dir: " << e.what() << "\n";
        return 2;
      }
      hooks.assets = &loaded->table;
    }
  }
#else
  (void)argc;
  (void)argv;
#endif
  tallowind::app::run();
  return 0;
}
