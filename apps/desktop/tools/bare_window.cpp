// Baseline for the benchmarks: a bare WebKitGTK window that loads a page from a file, with a raw
// script message handler that echoes what it gets.
//   tallowind-bare-window --bench-paint FILE      print "painted" at the first paint
//   tallowind-bare-window --bench-echo N FILE     time N echo round trips, print, then quit
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPaintProbe = R"JS(
requestAnimationFrame(() => requestAnimationFrame(() => window.webkit.messageHandlers.bench.postMessage('painted')));
)JS";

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

int g_calls = 0;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s --bench-paint FILE | --bench-echo N FILE\n", argv[0]);
    return 2;
  }
  const bool paint = std::strcmp(argv[1], "--bench-paint") == 0;
  if (!paint) g_calls = std::atoi(argv[2]);
  const char* file = argv[argc - 1];
  gtk_init(&argc, &argv);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  if (paint) {
    WebKitUserScript* s = webkit_user_script_new(kPaintProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, s);
    webkit_user_script_unref(s);
    g_signal_connect(manager, "script-message-received::bench",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, gpointer) {
                       // Stays up: the benchmark reads its memory, then ends it.
                       std::printf("painted\n");
                       std::fflush(stdout);
                     }),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "bench");
  } else {
    g_signal_connect(manager, "script-message-with-reply-received::echo",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer) -> gboolean {
                       char* text = jsc_value_to_string(value);
                       JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), text);
                       g_free(text);
                       webkit_script_message_reply_return_value(reply, answer);
                       g_object_unref(answer);
                       return TRUE;
                     }),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", nullptr);
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (!paint) {
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent ev, gpointer) {
                       if (ev != WEBKIT_LOAD_FINISHED) return;
                       GVariantBuilder b;
                       g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
                       g_variant_builder_add(&b, "{sv}", "n", g_variant_new_int32(g_calls));
                       webkit_web_view_call_async_javascript_function(
                           v, kEchoBench, -1, g_variant_builder_end(&b), nullptr, nullptr, nullptr,
                           +[](GObject* src, GAsyncResult* res, gpointer) {
                             GError* err = nullptr;
                             JSCValue* r =
                                 webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(src), res, &err);
                             if (!r) {
                               std::fprintf(stderr, "echo benchmark failed: %s\n", err->message);
                               std::_Exit(1);
                             }
                             char* s = jsc_value_to_string(r);
                             std::printf("%s\n", s);
                             std::fflush(stdout);
                             std::_Exit(0);
                           },
                           nullptr);
                     }),
                     nullptr);
  }
  gtk_widget_show_all(window);
  char* uri = g_filename_to_uri(file, nullptr, nullptr);
  webkit_web_view_load_uri(view, uri);
  g_free(uri);
  gtk_main();
  return 0;
}
