// Page-side waits, and the move to a route, that chromium and desktop-window rounds share: each wait stands for a
// state of the page, bounded, never a fixed time. Each function runs inside the page (passed as its source text).

/**
 * Resolves the write queue's count left (0) once every background write of the app has landed: what a
 * reload or a restart must wait for. Needs a page under automation (the app offers the hook there).
 */
export function writesSettledInPage() {
  const hooks = window.__tallowindAutomation;
  if (!hooks) return Promise.reject(new Error('the page offers no automation hooks (navigator.webdriver is not set)'));
  return hooks.writesSettled();
}

/**
 * Resolves true once the element (a selector, an element, or the body) is fully opaque, its box has
 * stayed put over a few samples and no finite animation or transition of the page runs: a fade-in, a
 * slide, a scroll or a palette change has ended. False after timeoutMs. Sampled by timer, since a
 * window in the background may draw no animation frames.
 */
export function steadyInPage({ selector = null, element = null, timeoutMs = 10000 } = {}) {
  const running = () =>
    typeof document.getAnimations === 'function' &&
    document.getAnimations().some((a) => a.playState === 'running' && a.effect?.getComputedTiming?.().iterations !== Infinity);
  return new Promise((resolve) => {
    const end = Date.now() + timeoutMs;
    let last = '';
    let still = 0;
    const sample = () => {
      const el = element ?? (selector ? document.querySelector(selector) : document.body);
      if (el) {
        const r = el.getBoundingClientRect();
        let opacity = 1;
        for (let e = el; e; e = e.parentElement) opacity *= Number(getComputedStyle(e).opacity);
        const key = `${r.x},${r.y},${r.width},${r.height},${opacity.toFixed(3)}`;
        still = opacity > 0.99 && key === last && !running() ? still + 1 : 0;
        last = key;
      }
      if (still >= 3) resolve(true);
      else if (Date.now() > end) resolve(false);
      else setTimeout(sample, 50);
    };
    sample();
  });
}

/** The WebDriver async-script form of a page function (one argument, then the callback). */
export const asAsyncScript = (fn) =>
  `const done = arguments[arguments.length - 1]; Promise.resolve().then(() => (${fn.toString()})(arguments[0])).then(done, (e) => done({ error: String(e && e.message || e) }));`;

/** Moves the app to a route as a link in the page would, without a reload. */
export function navigateInPage(route) {
  history.pushState(null, '', route);
  dispatchEvent(new PopStateEvent('popstate', { state: null }));
}
