#pragma once
// Page probes shared by the automation build and the bare window of the benchmarks, so that both
// programs are timed by the very same script.
#include <string>

namespace tallowind::automation {

// Injected at the start of the top document. Posts "painted" to the message handler `handler` at
// the first rendering update, then "today" at the first rendering update after Today's screen
// with its level card is in the document. The start timed is a
// returning user's, who has seen the welcome: a new one's first screen is the welcome, not Today.
inline std::string paint_probe(const std::string& handler) {
  return "(() => {\nconst post = (m) => window.webkit.messageHandlers." + handler + ".postMessage(m);\n" + R"JS(
try { localStorage.setItem('tallowind-onboarding-seen', '1'); } catch (_) {}
requestAnimationFrame(() => requestAnimationFrame(() => post('painted')));
const seen = () => {
  if (!document.querySelector('[data-screen="today"] [data-level-xp]')) return false;
  requestAnimationFrame(() => setTimeout(() => post('today'), 0));
  return true;
};
addEventListener('DOMContentLoaded', () => {
  if (seen()) return;
  const mo = new MutationObserver(() => seen() && mo.disconnect());
  mo.observe(document.body, { childList: true, subtree: true });
});
})();
)JS";
}

}  // namespace tallowind::automation
