const set = (id, text, ok) => {
  const el = document.getElementById(id);
  el.textContent = text;
  el.className = ok ? 'ok' : 'bad';
};
set('bundle', 'loaded', true);
if (window.__fixtureInline === 'ran') set('inline', 'ran', true);
const shell = typeof window !== 'undefined' && !!window.__TALLOWIND_DESKTOP__;
set('shell', shell ? 'yes' : 'no', shell);
if (shell) {
  window.__TALLOWIND_DESKTOP__.invoke('plugin:app|version').then(
    (v) => set('version', v, true),
    (e) => set('version', String(e), false));
}
