/*
 * Builds the web view and the window around it, keeps the view's top frame on one origin, and
 * decides whether the view composites through GL. App::run calls create_web_view, then
 * restrict_navigation on the result, then create_window, which puts the view inside the window.
 * The string from probe_gl_renderer goes to composite_on_gpu, whose answer reaches create_web_view
 * as gpu_compositing. Once the view runs, on_view_event turns touchpad pinches into scripts made
 * by pinch_script.
 */
#include "shell/window.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstring>

#include "common/owners.hpp"

namespace tallowind::shell {

namespace {

// GdkRGBA wants channels from 0 to 1: 51 becomes 0.2 and 255 becomes 1.0.
GdkRGBA to_gdk(const Rgba& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }

bool same_origin(const char* uri, const std::string& origin) {
  if (!uri) return false;
  std::string_view u(uri);
  return u.starts_with(origin) && (u.size() == origin.size() || u[origin.size()] == '/');
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer origin_ptr) {
  const auto& origin = *static_cast<const std::string*>(origin_ptr);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A request for a new window is refused whatever its address, so the origin is not looked at
    // here.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Navigation actions are asked for subframes too; the response tells the top frame apart.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // Subframes and subresources fall through to WebKit's default handling, so an embedded page from
  // another origin is not stopped here.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  // about:blank does not start with the app's origin, so it needs an exception of its own.
  if (!same_origin(uri, origin) && g_strcmp0(uri, "about:blank") != 0) {
    g_message("refused to leave the app for %s", uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// WebKitGTK magnifies the whole page on a touchpad pinch and the page never sees it: the host takes the
// gesture and hands it to the page as the gesture events its zoomable views listen for.
gboolean on_view_event(GtkWidget* widget, GdkEvent* event, gpointer) {
  // FALSE passes every other event on to the view's normal handling.
  if (event->type != GDK_TOUCHPAD_PINCH) return FALSE;
  const GdkEventTouchpadPinch& pinch = event->touchpad_pinch;
  // A cancelled pinch also lands in the last case, so the page hears an end for it too.
  const char* type = pinch.phase == GDK_TOUCHPAD_GESTURE_PHASE_BEGIN    ? "gesturestart"
                     : pinch.phase == GDK_TOUCHPAD_GESTURE_PHASE_UPDATE ? "gesturechange"
                                                                        : "gestureend";
  std::string script = pinch_script(type, pinch.scale, pinch.x, pinch.y);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  // TRUE stops the event here. Without it WebKit would magnify the page on top of what the page
  // does itself.
  return TRUE;
}

}  // namespace

// type is pasted unescaped between quotes in the script, so callers must pass a plain event name.
// on_view_event picks one of three literals.
std::string pinch_script(const char* type, double scale, double x, double y) {
  // Numbers in the C locale whatever the user's, and nothing but finite numbers.
  auto num = [](double v) {
    // In a locale with a decimal comma, ordinary formatting would write 1.5 as 1,5, which
    // JavaScript would read as two arguments.
    char buf[G_ASCII_DTOSTR_BUF_SIZE];
    return std::string(g_ascii_dtostr(buf, sizeof buf, std::isfinite(v) ? v : 0.0));
  };
  // A scale that is zero, negative or not finite becomes 1, meaning no zoom. The check comes
  // before num, whose own fallback of 0 would tell the page to shrink to nothing.
  const std::string sx = num(x), sy = num(y), ss = num(std::isfinite(scale) && scale > 0 ? scale : 1.0);
  // elementFromPoint gives null for a point outside the viewport, hence the fallback to the body.
  // With no body yet, the script does nothing.
  return std::string("(() => { const t = document.elementFromPoint(") + sx + ", " + sy +
         ") || document.body; if (!t) return; const e = new Event('" + type +
         "', { bubbles: true, cancelable: true }); e.scale = " + ss + "; e.clientX = " + sx + "; e.clientY = " + sy +
         "; t.dispatchEvent(e); })();";
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager,
                               const WindowSpec& config, bool automation, bool gpu_compositing) {
  GObj<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  // When true, the policy is left at WebKit's default and not forced on.
  if (!gpu_compositing)
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The context, content manager and automation flag are construct-only properties, so they must
  // be given here and cannot be set afterwards. The new view carries a floating reference, which
  // create_window's container takes over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "settings", settings.get(), "is-controlled-by-automation",
                                            automation ? TRUE : FALSE, nullptr));
  GdkRGBA bg = to_gdk(config.background);
  webkit_web_view_set_background_color(view, &bg);
  g_signal_connect(view, "event", G_CALLBACK(on_view_event), nullptr);
  return view;
}

void restrict_navigation(WebKitWebView* view, const std::string& app_origin) {
  // The handler keeps the address of app_origin, not a copy, so the string must outlive the view.
  // App::run passes the one held in its AppImpl. The const_cast only fits the gpointer parameter;
  // on_decide_policy reads it as const.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), const_cast<std::string*>(&app_origin));
}

GtkWindow* create_window(const WindowSpec& config, WebKitWebView* view) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorated);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  // The mask names the minimum size alone, so GTK ignores the zeroed fields of hints.
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);

  // The background shows before and behind the page, never white.
  char css[96];
  // Each channel takes two hex digits: 18, 52, 86 gives #123456. Alpha is left out, so the
  // window's colour is opaque.
  g_snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", config.background.r,
             config.background.g, config.background.b);
  GObj<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return window;
}

bool software_gl_renderer(std::string_view renderer) {
  std::string r(renderer);
  // The names below are in lower case, so the renderer's string is lowered before the search.
  for (char& c : r) c = static_cast<char>(g_ascii_tolower(c));
  // Mesa's llvmpipe, softpipe and swrast (also under zink or d3d12), Google's SwiftShader, Windows' WARP.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render driver"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

// App::run asks twice: first with nullopt, to learn whether the variable already settles the
// matter and the probe can be skipped, then with the probe's answer.
bool composite_on_gpu(const char* libgl_always_software, std::optional<std::string_view> renderer) {
  // Mesa's reading of its boolean variables.
  if (libgl_always_software) {
    std::string_view v(libgl_always_software);
    // The match is exact. "0" or an unlisted spelling leaves the decision to the renderer.
    if (v == "1" || v == "true" || v == "y" || v == "yes") return false;
  }
  return !(renderer && !renderer->empty() && software_gl_renderer(*renderer));
}

// Every failure ends in nullopt, which composite_on_gpu takes as a reason to keep compositing on.
// App::run calls this on a thread of its own.
std::optional<std::string> probe_gl_renderer() {
  // Loaded at run time: a machine without EGL still runs the program (WebKit then finds no GL either).
  void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return std::nullopt;
  auto get_proc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(lib, "eglGetProcAddress"));
  if (!get_proc) return std::nullopt;
  auto proc = [&](const char* name) { return get_proc(name); };
  auto query = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(proc("eglQueryString"));
  auto platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(proc("eglGetPlatformDisplayEXT"));
  auto get_display = reinterpret_cast<PFNEGLGETDISPLAYPROC>(proc("eglGetDisplay"));
  auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(proc("eglInitialize"));
  auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(proc("eglTerminate"));
  auto bind_api = reinterpret_cast<PFNEGLBINDAPIPROC>(proc("eglBindAPI"));
  auto choose_config = reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(proc("eglChooseConfig"));
  auto create_context = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(proc("eglCreateContext"));
  auto destroy_context = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(proc("eglDestroyContext"));
  auto make_current = reinterpret_cast<PFNEGLMAKECURRENTPROC>(proc("eglMakeCurrent"));
  auto release_thread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(proc("eglReleaseThread"));
  using GetString = const unsigned char* (*)(unsigned);
  auto gl_string = reinterpret_cast<GetString>(proc("glGetString"));
  // platform_display is not required: without it the probe goes straight to the default display.
  if (!query || !get_display || !initialize || !terminate || !bind_api || !choose_config || !create_context ||
      !destroy_context || !make_current || !release_thread || !gl_string)
    return std::nullopt;

  // The display WebKit renders on without a window system (a GPU's render node, else software), then
  // the window system's own.
  EGLDisplay display = EGL_NO_DISPLAY;
  // Asked without a display, EGL lists its client extensions, or answers null where it does not
  // support the question.
  const char* client = query(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (platform_display && client && std::strstr(client, "EGL_MESA_platform_surfaceless"))
    display = platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  // A surfaceless display that exists but fails to initialize also falls back to the default one.
  if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor)) {
    display = get_display(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor)) return std::nullopt;
  }
  std::optional<std::string> renderer;
  // Any surface type: the context draws nothing (a surfaceless display has no window configs).
  const EGLint config_attrs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  const EGLint context_attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // choose_config can succeed with no match, so the count is checked before config is used.
  if (bind_api(EGL_OPENGL_ES_API) && choose_config(display, config_attrs, &config, 1, &configs) && configs > 0) {
    EGLContext context = create_context(display, config, EGL_NO_CONTEXT, context_attrs);
    if (context != EGL_NO_CONTEXT) {
      // The context is made current without surfaces. Where the driver does not allow that,
      // renderer stays empty.
      if (make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        constexpr unsigned kGlRenderer = 0x1F01;
        // The string belongs to GL, so it is copied while the context is still current.
        if (const unsigned char* r = gl_string(kGlRenderer)) renderer = reinterpret_cast<const char*>(r);
        // A context that is still current is only marked for deletion, so it is released before
        // destroy_context.
        make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      destroy_context(display, context);
    }
  }
  // Let go before WebKit opens the same display for itself.
  terminate(display);
  // Frees the EGL state kept for the calling thread, which terminate leaves in place.
  release_thread();
  return renderer;
}

}  // namespace tallowind::shell
