#pragma once
// Keeps keys and clicks in the order they were made while the page is busy. WebKit hands the page one key
// event at a time, each once the page has answered the one before, and pointer events through a queue of
// their own: a click made just after typing could reach a busy page before the last keys, which then landed
// in the control clicked. The view's filter holds a button event until the page has seen every key given
// before it, and a key until the page has seen every button before it; whatever comes after a held event
// waits behind it. A count the page never reaches (a document that went away) is given up after a bound. A key
// WebKit gives back to GTK, unhandled by the page, always passes: WebKit waits for it before the next key.

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace tallowind::shell {

class InputOrder {
 public:
  // The page's counter: a script of its own world in the top frame, and the handler it reports to.
  void install(WebKitUserContentManager* manager);
  // The filter on the view's events.
  void attach(WebKitWebView* view);
  ~InputOrder();

  // Key and Button events wait for the page to have seen the other kind; Follow events (motion, scroll, modifier
  // keys) wait for nothing but keep their place behind held input; Other events pass.
  enum class Kind { Key, Button, Follow, Other };
  struct Counts {
    unsigned long long keys_given = 0, keys_seen = 0, buttons_given = 0, buttons_seen = 0;
  };
  // Whether an event of this kind may go to WebKit now, with nothing held before it.
  static bool may_pass(const Counts& c, Kind kind);

  struct State;

 private:
  State* state_ = nullptr;
};

}  // namespace tallowind::shell
