#pragma once
// Page probes shared by the automation build and the bare window of the benchmarks, so that both
// programs are timed by the very same script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <webkit2/webkit2.h>

#include "common/owners.hpp"

namespace tallowind::automation {

// Injected at the start of the top document. Posts "painted" to the message handler `handler` at
// the first rendering update, "today" at the first rendering update after Today's screen is in the
// document, and "level" at the first after its level card shows the ledger's figures (a large ledger
// is read once the screen has painted). The start timed is a
// returning user's, who has seen the welcome: a new one's first screen is the welcome, not Today.
inline std::string paint_probe(const std::string& handler) {
  return "(() => {\nconst post = (m) => window.webkit.messageHandlers." + handler + ".postMessage(m);\n" + R"JS(
try { localStorage.setItem('tallowind-onboarding-seen', '1'); } catch (_) {}
requestAnimationFrame(() => requestAnimationFrame(() => post('painted')));
const waits = [['today', '[data-screen="today"]'], ['level', '[data-screen="today"] [data-level-xp]']];
const seen = () => {
  while (waits.length && document.querySelector(waits[0][1])) {
    const name = waits.shift()[0];
    requestAnimationFrame(() => setTimeout(() => post(name), 0));
  }
  return !waits.length;
};
addEventListener('DOMContentLoaded', () => {
  if (seen()) return;
  const mo = new MutationObserver(() => seen() && mo.disconnect());
  mo.observe(document.body, { childList: true, subtree: true });
});
})();
)JS";
}

// Once the page has loaded, calls `script` (the body of an async function of `n`), prints its answer and
// ends the program; a failed call is reported as `name` and ends it with status 1.
inline void run_bench_when_loaded(WebKitWebView* view, const char* script, int n, const char* name) {
  struct Bench { const char* script; int n; const char* name; };
  auto* bench = new Bench{script, n, name};  // lives until the program ends
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent ev, gpointer p) {
                     if (ev != WEBKIT_LOAD_FINISHED) return;
                     auto* b = static_cast<Bench*>(p);
                     GVariantBuilder args;
                     g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
                     g_variant_builder_add(&args, "{sv}", "n", g_variant_new_int32(b->n));
                     webkit_web_view_call_async_javascript_function(
                         v, b->script, -1, g_variant_builder_end(&args), nullptr, nullptr, nullptr,
                         +[](GObject* src, GAsyncResult* res, gpointer p) {
                           GErrorOut err;
                           GObj<JSCValue> r(webkit_web_view_call_async_javascript_function_finish(
                               WEBKIT_WEB_VIEW(src), res, err.out()));
                           if (!r) {
                             std::fprintf(stderr, "%s benchmark failed: %s\n", static_cast<Bench*>(p)->name, err.message());
                             std::_Exit(1);
                           }
                           GStr out(jsc_value_to_string(r.get()));
                           std::printf("%s\n", out.get());
                           std::fflush(stdout);
                           std::_Exit(0);
                         },
                         b);
                   }),
                   bench);
}

}  // namespace tallowind::automation
