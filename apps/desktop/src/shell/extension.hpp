#pragma once
// What a build for tests adds to the shell (WebDriver control, benchmark probes, the call log).
// The shipped program passes none.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace tallowind::shell {

struct ViewParts {
  WebKitWebContext* context;
  WebKitWebView* view;
  GtkWindow* window;
  const std::string& product_name;
};

class ShellExtension {
 public:
  virtual ~ShellExtension() = default;
  // A WebDriver session controls the view: it is made for automation and the session navigates.
  virtual bool controls_view() const { return false; }
  // Called once the window holds the view, before any page loads.
  virtual void attach(const ViewParts&) {}
  // The page to open instead of the start page ("/path"), or empty.
  virtual std::string start_path() const { return {}; }
  // Every call the bridge passes on, as the page sent it (its arguments' JSON text).
  virtual void on_call(std::string_view, std::string_view) {}
  // Calls of one message have all been passed on.
  virtual void on_message_done() {}
};

}  // namespace tallowind::shell
