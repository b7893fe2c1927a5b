// A dialog's or a menu's reveal, from the input event that opens it to the first frame that draws it in
// its final state: the element and every ancestor fully opaque, its box where it stays, and no animation
// of theirs still running. Sampled at every animation frame. The same script runs in chromium and in the
// desktop windows (written into the script's text: the page's policy allows no eval of strings).
//   REVEAL_ARM(type, find): arms it (find: an expression for the element); the next `type` event starts the clock
//   at its time stamp.
//   window.__reveal then holds { ms } (or { error }).
export const REVEAL_ARM = (type, find) => `window.__reveal = undefined;
  addEventListener(${JSON.stringify(type)}, (ev) => {
    const t0 = ev.timeStamp > 0 && ev.timeStamp <= performance.now() ? ev.timeStamp : performance.now();
    const end = t0 + 60000;
    let last = null, since = 0, still = 0;
    const state = () => {
      const el = ${find};
      if (!el) return null;
      let opacity = 1, moving = false;
      for (let e = el; e; e = e.parentElement) {
        opacity *= Number(getComputedStyle(e).opacity);
        const running = e.getAnimations ? e.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getComputedTiming?.().iterations !== Infinity) : [];
        if (running.length) moving = running.map((a) => a.animationName || a.constructor.name).join(' ');
      }
      const r = el.getBoundingClientRect();
      return { key: [r.x, r.y, r.width, r.height].map((v) => v.toFixed(2)).join(',') + ',' + opacity.toFixed(3), done: opacity > 0.999 && !moving, moving };
    };
    const frame = (now) => {
      const s = state();
      window.__revealLast = s;
      const t = performance.now();
      if (!s || s.key !== last || !s.done) { last = s ? s.key : null; since = t; still = 0; }
      else still++;
      // Five frames alike in the final state: the first of them ended the reveal.
      if (still >= 5) window.__reveal = { ms: since - t0 };
      else if (t > end) window.__reveal = { error: 'not steady: ' + ${JSON.stringify(find)} + ' ' + JSON.stringify(s) };
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }, { capture: true, once: true });`;
