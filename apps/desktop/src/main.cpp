#include "app/run.hpp"

#if TALLOWIND_AUTOMATION
#include <cstdlib>
#include <string_view>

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
  }
#else
  (void)argc;
  (void)argv;
#endif
  tallowind::app::run();
  return 0;
}
