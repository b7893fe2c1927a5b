// Baseline for the benchmarks: a bare WebKitGTK window showing the program's own page, served as the
// host serves it (the embedded export under the same scheme and origin, with the same policy
// header), with nothing else of the host: no bridge, plugins or database. The page then runs as in
// a browser, on its own database in the view's storage, which lives in memory for this run.
//   tallowind-bare-window [--page PATH] [--bench-paint] [--bench-worker] [--bench-fill FILE] [--bench-echo N]
//                         [--automation]
//     --page PATH     open this path of the origin ("/" when not given)
//     --bench-paint   print "painted" at the first paint, "today" when Today is painted and "level"
//                     when its level card is
//     --bench-worker  keep the page's workers in window.__benchWorkers (a benchmark fills its database)
//     --bench-fill FILE  run the statements of FILE (JSON: [{sql, params}]) in the page's database right
//                     after the page opens it, before its own reads; the outcome lands in
//                     window.__benchFill ({done, errors})
//     --bench-echo N  time N round trips of a raw script-message echo, print them, then quit
//     --automation    a WebDriver session controls the view (WebKitWebDriver passes it)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "app/context.hpp"
#include "automation/bench_probes.hpp"
#include "common/owners.hpp"
#include "shell/asset_server.hpp"

using namespace tallowind;

namespace {

constexpr const char* kEchoBench = R"JS(
// performance.now() is coarsened to 1 ms here, so calls are timed in blocks of 25 and each
// block gives its mean per call.
const block = 25, times = [];
for (let i = 0; i < n / block; i++) {
  const t0 = performance.now();
  for (let j = 0; j < block; j++) await window.webkit.messageHandlers.echo.postMessage(JSON.stringify({ cmd: 'seat_traffic_lights', args: { barHeight: 52 } }));
  times.push((performance.now() - t0) / block);
}
times.sort((a, b) => a - b);
return JSON.stringify({ n, block, median: times[Math.floor(times.length / 2)], p99: times[Math.floor(times.length * 0.99)] });
)JS";

// Keeps every worker the page starts, so that a benchmark can write its data into the page's database.
constexpr const char* kKeepWorkers = R"JS(
(() => {
  const W = window.Worker;
  window.__benchWorkers = [];
  window.Worker = function (...args) { const w = new W(...args); window.__benchWorkers.push(w); return w; };
  window.Worker.prototype = W.prototype;
})();
)JS";

// The page's database lives in its worker's memory and is gone with the document, so a profile has to
// go in before the page's first read: right after its "open" message (the worker answers its messages
// strictly in arrival order). Replies to these ids are none of the page's, which ignores them.
constexpr const char* kFillAfterOpen = R"JS(
(() => {
  const W = window.Worker;
  let statements = window.__benchFillStatements;
  const state = window.__benchFill = { done: 0, errors: [] };
  window.Worker = function (...args) {
    const w = new W(...args);
    const post = w.postMessage.bind(w);
    w.addEventListener('message', (e) => {
      const r = e.data;
      if (!r || typeof r.id !== 'number' || r.id < 900000) return;
      state.done++;
      if (!r.ok) state.errors.push(JSON.stringify(r.error));
    });
    w.postMessage = (m, ...rest) => {
      post(m, ...rest);
      if (!statements || !m || m.op !== 'open') return;
      statements.forEach((st, i) => post({ id: 900000 + i, op: 'query', sql: st.sql, params: st.params, method: 'run' }));
      statements = null;
    };
    return w;
  };
  window.Worker.prototype = W.prototype;
})();
)JS";

// No host and no origin-private file system here: the page keeps its database in the worker's memory.
constexpr const char* kMemoryDatabase = "window.__TALLOWIND_MEMORY_DB__ = true;";

struct Options {
  std::string page = "/";
  bool paint = false;
  bool keep_workers = false;
  std::string fill;  // JSON text of the statements
  int echo_calls = 0;
  bool automation = false;
};

WebKitWebView* g_view = nullptr;

void add_echo(WebKitUserContentManager* manager) {
  g_signal_connect(manager, "script-message-with-reply-received::echo",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer) -> gboolean {
                     GStr text(jsc_value_to_string(value));
                     GObj<JSCValue> answer(jsc_value_new_string(jsc_value_get_context(value), text.get()));
                     webkit_script_message_reply_return_value(reply, answer.get());
                     return TRUE;
                   }),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", nullptr);
}

void add_paint_probe(WebKitUserContentManager* manager) {
  const std::string probe = automation::paint_probe("bench");
  UserScript s(webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, s.get());
  g_signal_connect(manager, "script-message-received::bench",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                     // Stays up: the benchmark reads its memory, then ends it.
                     GStr what(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
                     std::printf("%s\n", what.get());
                     std::fflush(stdout);
                   }),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, "bench");
}

// A WebDriver session asks for a view; ours is the one it gets. Closing it ends the window.
void allow_driver(WebKitWebContext* context, GtkWidget* window) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                     AppInfo info(webkit_application_info_new());
                     webkit_application_info_set_name(info.get(), "tallowind-bare-window");
                     webkit_automation_session_set_application_info(session, info.get());
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer) { return g_view; }), nullptr);
                   }),
                   nullptr);
  g_signal_connect(g_view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer w) { gtk_widget_destroy(GTK_WIDGET(w)); }),
                   window);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--page" && i + 1 < argc) opt.page = argv[++i];
    else if (a == "--bench-paint") opt.paint = true;
    else if (a == "--bench-worker") opt.keep_workers = true;
    else if (a == "--bench-fill" && i + 1 < argc) {
      gchar* raw = nullptr;
      GErrorOut err;
      if (!g_file_get_contents(argv[++i], &raw, nullptr, err.out())) {
        std::fprintf(stderr, "--bench-fill: %s\n", err.message());
        return 2;
      }
      opt.fill = GStr(raw).get();
    } else if (a == "--bench-echo" && i + 1 < argc) opt.echo_calls = std::atoi(argv[++i]);
    else if (a == "--automation") opt.automation = true;
    else {
      std::fprintf(stderr, "usage: %s [--page PATH] [--bench-paint] [--bench-worker] [--bench-fill FILE] [--bench-echo N] [--automation]\n", argv[0]);
      return 2;
    }
  }
  gtk_init(&argc, &argv);

  // The host's own scheme, origin, policy and assets, from the same context the program builds.
  const app::AppContext context = app::build_context(true);
  const shell::ShellInputs inputs = app::shell_inputs(context);
  shell::AssetServer assets(*inputs.assets, inputs.page_policy, shell::make_nonce());
  GObj<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
  GObj<WebKitWebContext> web_context(webkit_web_context_new_with_website_data_manager(data.get()));
  assets.register_scheme(web_context.get(), inputs.scheme);

  GObj<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  {
    UserScript s(webkit_user_script_new(kMemoryDatabase, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), s.get());
  }
  if (opt.paint) add_paint_probe(manager.get());
  if (opt.echo_calls) add_echo(manager.get());
  if (!opt.fill.empty()) {
    const std::string script = "window.__benchFillStatements = " + opt.fill + ";\n" + kFillAfterOpen;
    UserScript s(webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), s.get());
  }
  if (opt.keep_workers) {
    UserScript s(webkit_user_script_new(kKeepWorkers, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), s.get());
  }

  g_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(), "user-content-manager",
                                        manager.get(), "is-controlled-by-automation", opt.automation ? TRUE : FALSE,
                                        nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), inputs.window.width, inputs.window.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (opt.automation) allow_driver(web_context.get(), window);
  if (opt.echo_calls) automation::run_bench_when_loaded(g_view, kEchoBench, opt.echo_calls, "echo");
  gtk_widget_show_all(window);
  // Under a driver, the session navigates.
  if (!opt.automation) webkit_web_view_load_uri(g_view, (inputs.app_origin + opt.page).c_str());
  gtk_main();
  return 0;
}
