#pragma once
// The one window and its web view, made from the configuration.
#include <string>

#include "shell/inputs.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tallowind::shell {

// automation: the view is created controlled by a WebDriver session (settable only at creation).
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager,
                               const WindowSpec& config, bool automation);
// Keeps the top frame on the app's origin: other top-level navigations and new windows are
// refused (foreign links go through the link opener instead).
void restrict_navigation(WebKitWebView* view, const std::string& app_origin);
GtkWindow* create_window(const WindowSpec& config, WebKitWebView* view);
// The page script that dispatches a touchpad pinch (gesturestart, gesturechange or gestureend, with the
// scale since its start) at the element under the pointer.
std::string pinch_script(const char* type, double scale, double x, double y);

}  // namespace tallowind::shell
