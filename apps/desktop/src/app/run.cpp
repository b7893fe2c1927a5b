#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/bar_height.hpp"
#include "app/context.hpp"
#include "app/dispatcher.hpp"
#include "db/db_state.hpp"
#include "shell/plugins/registry.hpp"
#include "shell/shell.hpp"

namespace tallowind::app {

namespace {

constexpr size_t kContextStack = 8u << 20;  // 8 MiB

[[noreturn]] void panic(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(101);
}

struct ContextJob {
  bool automation;
  const shell::AssetTable* assets;
  std::optional<AppContext> context;
  bool panicked = false;
};

void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->context.emplace(build_context(job->automation, job->assets));
  } catch (...) {
    job->panicked = true;
  }
  return nullptr;
}

// The context is one large record; it is built on its own thread with a big stack.
AppContext build_context_on_thread(bool automation, const shell::AssetTable* assets) {
  ContextJob job{automation, assets, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) panic(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (job.panicked || !job.context) panic("the generated application context panicked during creation");
  return std::move(*job.context);
}

}  // namespace

void run(RunOptions options) {
  // 1. The title-bar height cell; this reference lives as long as run.
  BarHeight bar_height = BarHeight::make();
  // 2-3. The builder and the seven plugins, in their fixed order.
  shell::Builder builder;
  for (auto& plugin : shell::make_plugins()) builder.plugin(std::move(plugin));
  // 4-5. Managed state.
  builder.manage(std::make_shared<db::DbState>());
  builder.manage(std::make_shared<BarHeight>(bar_height));
  // 6-7. Own commands and the start-up hook, which has nothing to do.
  builder.invoke_handler(dispatch);
  builder.setup([](shell::App&) -> Result<void> { return {}; });
  // 8. The context.
  AppContext context = build_context_on_thread(options.automation, options.assets);
  // 9-10. The application and its event loop, until the window closes.
  auto app = builder.build(shell_inputs(context), std::move(options.extension));
  if (auto r = app->run(); !r) panic("error while running tallowind application: " + r.error());
}

}  // namespace tallowind::app
