#include "automation/automation.hpp"

#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <webkit2/webkit2.h>

#include "automation/bench_probes.hpp"
#include "common/owners.hpp"
#include "common/utf8.hpp"
#include "shell/asset_pack.hpp"
#include "shell/bridge.hpp"

namespace tallowind::automation {

namespace {

// The call log, written by a thread of its own: on the main thread a burst of calls would wait
// for the reader of the pipe.
class CallLog {
 public:
  static CallLog& get() {
    static CallLog* log = new CallLog;  // lives until the process ends
    return *log;
  }
  void add(std::string_view command, std::string_view args) {
    std::string shown(utf8_head(args, 200));
    if (shown.size() < args.size()) shown += "...";
    std::lock_guard lock(mutex_);
    pending_ += "[bridge] ";
    pending_ += command;
    pending_ += ' ';
    pending_ += shown;
    pending_ += '\n';
  }
  void flush() { wake_.notify_one(); }

 private:
  CallLog() { std::thread([this] { run(); }).detach(); }
  void run() {
    std::string out;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !pending_.empty(); });
        out.swap(pending_);
      }
      // Whole lines, at most PIPE_BUF bytes a write where they fit: such a write is never
      // interleaved with what the web process writes to the same pipe.
      for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        end = end == std::string::npos ? out.size() : end + 1;
        for (size_t next; end < out.size() && (next = out.find('\n', end)) != std::string::npos &&
                          next + 1 - at <= PIPE_BUF;)
          end = next + 1;
        std::fwrite(out.data() + at, 1, end - at, stderr);
        at = end;
      }
      out.clear();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
};

// Benchmarks: first paint and Today painted (see bench_probes.hpp), and the bridge round trip.
constexpr const char* kBridgeBench = R"JS(
// performance.now() is coarsened to 1 ms here, so calls are timed in blocks of 25 and each
// block gives its mean per call.
const block = 25, times = [];
for (let i = 0; i < n / block; i++) {
  const t0 = performance.now();
  for (let j = 0; j < block; j++) await window.__TALLOWIND_DESKTOP__.invoke('seat_traffic_lights', { barHeight: 52 });
  times.push((performance.now() - t0) / block);
}
times.sort((a, b) => a - b);
return JSON.stringify({ n, block, median: times[Math.floor(times.length / 2)], p99: times[Math.floor(times.length * 0.99)] });
)JS";

// Under a driver, the top document keeps the policy violations it sees (blocked frames included), so
// the window tests can check that the real app runs under the host's policy without breaking a rule.
constexpr const char* kViolationLog = R"JS(
window.__tallowindCspViolations = [];
document.addEventListener('securitypolicyviolation', (e) => {
  window.__tallowindCspViolations.push(e.effectiveDirective + ' ' + (e.blockedURI || 'inline'));
});
)JS";

// --bench-today: "today" at the frame after Today's screen is in the document, "level" at the one after
// its level card shows the ledger's figures; each line also gives the page's start marks and that frame,
// in ms since the navigation began.
constexpr const char* kTodayProbe = R"JS(
(() => {
  const prefix = 'tallowind:';
  const marks = () => JSON.stringify(Object.fromEntries(performance.getEntriesByType('mark')
    .filter((m) => m.name.startsWith(prefix)).map((m) => [m.name.slice(prefix.length), Math.round(m.startTime)])
    .concat([['painted', Math.round(performance.now())]])));
  const waits = [['today', '[data-screen="today"]'], ['level', '[data-screen="today"] [data-level-xp]']];
  const seen = () => {
    while (waits.length && document.querySelector(waits[0][1])) {
      const name = waits.shift()[0];
      requestAnimationFrame(() => requestAnimationFrame(() => window.webkit.messageHandlers.tallowindBench.postMessage(name + ' ' + marks())));
    }
    return !waits.length;
  };
  const mo = new MutationObserver(() => seen() && mo.disconnect());
  addEventListener('DOMContentLoaded', () => seen() || mo.observe(document.body, { childList: true, subtree: true }));
})();
)JS";

// --page-clock ISO: the page's clock reads ISO when the program starts and runs on from there, for the rounds
// that check the app at a given hour. A round may set it again (window.__tallowindSetPageClock(iso)); the
// tab keeps that for its next documents. Date, Date.now and Intl's formatting of "now" follow it; timers
// and performance.now keep real time, as the page's idle work needs.
constexpr const char* kPageClock = R"JS(
(() => {
  const key = 'tallowind-page-clock';
  const RealDate = Date;
  const realNow = RealDate.now.bind(RealDate);
  let shift = SHIFT;
  try {
    const kept = sessionStorage.getItem(key);
    if (kept !== null && Number.isFinite(Number(kept))) shift = Number(kept);
  } catch (_) {}
  const now = () => realNow() + shift;
  Object.defineProperty(window, '__tallowindSetPageClock', {
    value: (iso) => {
      const at = RealDate.parse(iso);
      if (!Number.isFinite(at)) throw new TypeError('not a time: ' + iso);
      shift = at - realNow();
      sessionStorage.setItem(key, String(shift));
      return true;
    },
  });
  window.Date = new Proxy(RealDate, {
    construct: (target, args, newTarget) => Reflect.construct(target, args.length ? args : [now()], newTarget),
    apply: () => new RealDate(now()).toString(),
    get: (target, prop, receiver) => (prop === 'now' ? now : Reflect.get(target, prop, receiver)),
  });
  const dtf = Intl.DateTimeFormat.prototype;
  const format = Object.getOwnPropertyDescriptor(dtf, 'format').get;
  Object.defineProperty(dtf, 'format', {
    configurable: true,
    get() {
      const f = format.call(this);
      return (d) => f(d === undefined ? now() : d);
    },
  });
  const toParts = dtf.formatToParts;
  dtf.formatToParts = function (d) { return toParts.call(this, d === undefined ? now() : d); };
})();
)JS";

class Automation : public shell::ShellExtension {
 public:
  bool driver = false;       // --automation
  bool bench_paint = false;  // --bench-paint: print "painted" at the first paint, "today" at Today's
  bool bench_today = false;  // --bench-today: print "today" when Today is painted, "level" with its level card
  int bench_bridge = 0;      // --bench-bridge N: time N calls of seat_traffic_lights, print, quit
  std::string bench_page;    // --bench-page PATH
  std::optional<int64_t> clock_shift_ms;  // --page-clock ISO: the page's clock less the real one

  bool controls_view() const override { return driver; }
  std::string start_path() const override { return bench_page; }
  void on_call(std::string_view command, std::string_view args) override {
    if (driver) CallLog::get().add(command, args);
  }
  void on_message_done() override {
    if (driver) CallLog::get().flush();
  }

  void attach(const shell::ViewParts& parts) override {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(parts.view);
    if (driver) {
      shell::add_page_script(manager, kViolationLog);
      allow_driver(parts);
    }
    if (clock_shift_ms) {
      std::string script = kPageClock;
      script.replace(script.find("SHIFT"), 5, std::to_string(*clock_shift_ms));
      shell::add_page_script(manager, script);
    }
    if (bench_paint || bench_today) {
      shell::add_page_script(manager, bench_paint ? paint_probe("tallowindBench") : std::string(kTodayProbe));
      g_signal_connect(manager, "script-message-received::tallowindBench",
                       G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                         // Stays up: the benchmark reads its memory, then ends it.
                         GStr what(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
                         std::printf("%s\n", what.get());
                         std::fflush(stdout);
                       }),
                       nullptr);
      webkit_user_content_manager_register_script_message_handler(manager, "tallowindBench");
    }
    if (bench_bridge) {
      run_bench_when_loaded(parts.view, kBridgeBench, bench_bridge, "bridge");
    }
  }

 private:
  // A WebDriver session asks for a view; ours is the one it gets. Closing it ends the window.
  void allow_driver(const shell::ViewParts& parts) {
    product_name_ = parts.product_name;
    webkit_web_context_set_automation_allowed(parts.context, TRUE);
    view_ = parts.view;
    g_signal_connect(parts.context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       auto* a = static_cast<Automation*>(self);
                       AppInfo info(webkit_application_info_new());
                       webkit_application_info_set_name(info.get(), a->product_name_.c_str());
                       webkit_automation_session_set_application_info(session, info.get());
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                                          return static_cast<Automation*>(self)->view_;
                                        }),
                                        a);
                     }),
                     this);
    g_signal_connect(parts.view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer window) {
                       gtk_widget_destroy(GTK_WIDGET(window));
                     }),
                     parts.window);
  }

  WebKitWebView* view_ = nullptr;
  std::string product_name_;
};

}  // namespace

bool options_from_args(int argc, char** argv, app::RunOptions& out) {
  auto ext = std::make_unique<Automation>();
  out.automation = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--automation") ext->driver = true;
    else if (a == "--bench-paint") ext->bench_paint = true;
    else if (a == "--bench-today") ext->bench_today = true;
    else if (a == "--bench-bridge" && i + 1 < argc) ext->bench_bridge = std::atoi(argv[++i]);
    else if (a == "--bench-page" && i + 1 < argc) ext->bench_page = argv[++i];
    else if (a == "--page-clock" && i + 1 < argc) {
      GDateTime* at = g_date_time_new_from_iso8601(argv[++i], nullptr);
      if (!at) {
        std::cerr << "--page-clock: not an ISO 8601 time with a zone: " << argv[i] << "\n";
        return false;
      }
      const int64_t ms = g_date_time_to_unix(at) * 1000 + g_date_time_get_microsecond(at) / 1000;
      g_date_time_unref(at);
      ext->clock_shift_ms = ms - g_get_real_time() / 1000;
    }
    else if (a == "--web-dir" && i + 1 < argc) {
      // An export built against the test stand-ins, served without rebuilding the program.
      static std::unique_ptr<shell::LoadedAssets> loaded;
      try {
        loaded = shell::load_web_dir(argv[++i]);
      } catch (const std::exception& e) {
        std::cerr << "--web-dir: " << e.what() << "\n";
        return false;
      }
      out.assets = &loaded->table;
    }
  }
  out.extension = std::move(ext);
  return true;
}

}  // namespace tallowind::automation
