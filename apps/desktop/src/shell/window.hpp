#pragma once
// The one window and its web view, made from the configuration.
#include <optional>
#include <string>
#include <string_view>

#include "shell/inputs.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tallowind::shell {

// automation: the view is created controlled by a WebDriver session (settable only at creation).
// gpu_compositing: false turns the view's accelerated compositing off (see composite_on_gpu).
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager,
                               const WindowSpec& config, bool automation, bool gpu_compositing = true);
// Keeps the top frame on the app's origin: other top-level navigations and new windows are
// refused (foreign links go through the link opener instead).
void restrict_navigation(WebKitWebView* view, const std::string& app_origin);
GtkWindow* create_window(const WindowSpec& config, WebKitWebView* view);
// Whether a GL renderer string names a software rasterizer (llvmpipe, softpipe, swrast, SwiftShader...).
bool software_gl_renderer(std::string_view renderer);
// Whether the web view should composite its layers through GL: not when Mesa is told to draw in software
// (LIBGL_ALWAYS_SOFTWARE, its value given here, null when unset) or the renderer is a software one;
// kept when the renderer could not be learnt (nullopt or empty).
bool composite_on_gpu(const char* libgl_always_software, std::optional<std::string_view> renderer);
// The GL_RENDERER string of a throwaway GLES context, or nullopt when no EGL or no context is to be had.
std::optional<std::string> probe_gl_renderer();

// The page script that dispatches a touchpad pinch (gesturestart, gesturechange or gestureend, with the
// scale since its start) at the element under the pointer.
std::string pinch_script(const char* type, double scale, double x, double y);

}  // namespace tallowind::shell
