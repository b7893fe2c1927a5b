#include "shell/input_order.hpp"

#include <webkit2/webkit2.h>

#include <deque>

#include "common/owners.hpp"

namespace tallowind::shell {

namespace {

constexpr const char* kWorld = "tallowind-input";
constexpr const char* kHandler = "tallowindInput";
// Held input goes on when the page has seen nothing for this long (a count it will never reach): long
// enough for one event of a page kept busy by a loaded machine.
constexpr guint kGiveUpMs = 3000;

// Counts what the page has seen, in its own world: listeners of every world hear the same events, and these,
// added first, hear them first. 'k' a key press or release, 'b' a button press or release.
constexpr const char* kCounter = R"JS((() => {
if (window.top !== window) return;
const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tallowindInput;
if (!h) return;
// Modifier keys are left out on both sides: not every press of one reaches the page as a key event.
const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'CapsLock', 'NumLock', 'ScrollLock', 'Fn', 'FnLock']);
const key = (e) => { if (e.isTrusted && !MODIFIERS.has(e.key)) h.postMessage('k'); };
const button = (e) => { if (e.isTrusted) h.postMessage('b'); };
window.addEventListener('keydown', key, true);
window.addEventListener('keyup', key, true);
window.addEventListener('pointerdown', button, true);
window.addEventListener('pointerup', button, true);
})();
)JS";

using Kind = InputOrder::Kind;

Kind kind_of(const GdkEvent* e) {
  switch (e->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return e->key.is_modifier ? Kind::Follow : Kind::Key;
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      // The page sees a pointer event for the three buttons only; the others (back, forward) keep their place.
      return e->button.button >= 1 && e->button.button <= 3 ? Kind::Button : Kind::Follow;
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
      return Kind::Follow;
    default:
      return Kind::Other;
  }
}

// A key event as WebKit was handed it. WebKit gives a key the page left unhandled back to GTK (for the
// window's accelerators) as a copy of the same event, and expects that copy to reach the view next.
struct KeyStamp {
  GdkEventType type;
  guint32 time;
  guint16 keycode;
  bool operator==(const KeyStamp&) const = default;
};

KeyStamp stamp_of(const GdkEvent* e) { return {e->type, e->key.time, e->key.hardware_keycode}; }

bool is_key(const GdkEvent* e) { return e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE; }

// More than WebKit can have unanswered: the page answers each key before it is sent the next.
constexpr size_t kStampsKept = 64;

}  // namespace

struct InputOrder::State {
  WebKitWebView* view = nullptr;
  Counts counts;
  std::deque<GdkEvent*> held;
  std::deque<KeyStamp> handed;
  guint timer = 0;
  bool giving = false;

  void count_given(const GdkEvent* e, Kind k) {
    if (k == Kind::Key) counts.keys_given++;
    if (k == Kind::Button) counts.buttons_given++;
    if (!is_key(e)) return;
    handed.push_back(stamp_of(e));
    if (handed.size() > kStampsKept) handed.pop_front();
  }

  // Whether this is WebKit giving back a key it was handed. Held, it would leave WebKit waiting for it, and
  // WebKit would pass the next key it is given to GTK in its place: that key never reached the page.
  bool handed_back(const GdkEvent* e) {
    if (!is_key(e)) return false;
    for (auto it = handed.begin(); it != handed.end(); ++it) {
      if (*it == stamp_of(e)) {
        handed.erase(it);
        return true;
      }
    }
    return false;
  }

  // Gives the held events that may go now, in order.
  void flush() {
    while (!held.empty() && may_pass(counts, kind_of(held.front()))) give_front();
    if (held.empty() && timer) {
      g_source_remove(timer);
      timer = 0;
    }
  }

  void give_front() {
    GdkEvent* e = held.front();
    held.pop_front();
    giving = true;
    gtk_widget_event(GTK_WIDGET(view), e);
    giving = false;
    gdk_event_free(e);
  }

  // Forgets what the page never saw, so that held input goes on.
  void catch_up() {
    counts.keys_seen = counts.keys_given;
    counts.buttons_seen = counts.buttons_given;
  }

  // (Re)starts the bound: it runs from the page's last answer, not from the first held event.
  void arm() {
    if (timer) g_source_remove(timer);
    timer = g_timeout_add(kGiveUpMs, +[](gpointer p) -> gboolean {
      auto* s = static_cast<State*>(p);
      s->timer = 0;
      s->catch_up();
      s->flush();
      if (!s->held.empty()) s->arm();
      return G_SOURCE_REMOVE;
    }, this);
  }

  ~State() {
    if (timer) g_source_remove(timer);
    for (GdkEvent* e : held) gdk_event_free(e);
  }
};

bool InputOrder::may_pass(const Counts& c, Kind kind) {
  if (kind == Kind::Button) return c.keys_seen >= c.keys_given;
  if (kind == Kind::Key) return c.buttons_seen >= c.buttons_given;
  return true;
}

InputOrder::~InputOrder() { delete state_; }

void InputOrder::install(WebKitUserContentManager* manager) {
  if (!state_) state_ = new State();
  UserScript script(webkit_user_script_new_for_world(kCounter, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr,
                                                     nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
  g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer p) {
                     auto* s = static_cast<State*>(p);
                     JSCValue* value = webkit_javascript_result_get_js_value(result);
                     if (!jsc_value_is_string(value)) return;
                     GStr text(jsc_value_to_string(value));
                     const std::string_view t(text.get());
                     // Never past what was given: a count from a page the host did not feed cannot free input early.
                     if (t == "k" && s->counts.keys_seen < s->counts.keys_given) s->counts.keys_seen++;
                     if (t == "b" && s->counts.buttons_seen < s->counts.buttons_given) s->counts.buttons_seen++;
                     s->flush();
                     if (!s->held.empty()) s->arm();
                   }),
                   state_);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kWorld);
}

void InputOrder::attach(WebKitWebView* view) {
  if (!state_) state_ = new State();
  state_->view = view;
  g_signal_connect(view, "event", G_CALLBACK(+[](GtkWidget*, GdkEvent* e, gpointer p) -> gboolean {
                     auto* s = static_cast<State*>(p);
                     const Kind k = kind_of(e);
                     if (k == Kind::Other || s->handed_back(e)) return FALSE;
                     if (s->giving || (s->held.empty() && may_pass(s->counts, k))) {
                       s->count_given(e, k);
                       return FALSE;
                     }
                     if (s->held.empty()) s->arm();
                     s->held.push_back(gdk_event_copy(e));
                     return TRUE;
                   }),
                   state_);
  // A new document has seen nothing of the old one's input.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent ev, gpointer p) {
                     if (ev != WEBKIT_LOAD_COMMITTED) return;
                     auto* s = static_cast<State*>(p);
                     s->catch_up();
                     s->flush();
                   }),
                   state_);
}

}  // namespace tallowind::shell
