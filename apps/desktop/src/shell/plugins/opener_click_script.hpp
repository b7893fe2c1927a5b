#pragma once
// Page script of the link opener, injected at document start in the top frame after the
// bridge: a link click that would open a new window (target "_blank", or Ctrl or Shift held)
// goes to the system's handler instead of a second webview window. It listens on window in the
// bubble phase, so a page handler that already took the click (preventDefault) wins.
#include <string_view>

namespace tallowind::shell::plugins {

inline constexpr std::string_view kOpenerClickScript = R"js((function () {
  'use strict';
  if (window.__tallowindOpenerClicks) return;
  Object.defineProperty(window, '__tallowindOpenerClicks', { value: true });
  var external = { 'http:': 1, 'https:': 1, 'mailto:': 1, 'tel:': 1 };
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && node.nodeName === 'A' && typeof node.href === 'string') { link = node; break; }
    }
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var protocol;
    try { protocol = new URL(link.href).protocol; } catch (e) { return; }
    if (!external[protocol]) return;
    var bridge = window.__TALLOWIND_DESKTOP__;
    if (!bridge) return;
    event.preventDefault();
    bridge.invoke('plugin:opener|open_url', { url: link.href }).catch(function (err) {
      console.warn('[open-url] could not open', link.href, err);
    });
  });
})();
)js";

}  // namespace tallowind::shell::plugins
