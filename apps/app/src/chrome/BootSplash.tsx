// Takes the index page's boot splash away once the first real content is mounted.
import { useEffect } from 'react';

let started = false;

export function removeBootSplash(doc: Document = document, fontWaitMs = 1500): void {
  const el = doc.getElementById('boot');
  if (!el) return;
  const fonts = (doc as Document & { fonts?: FontFaceSet }).fonts;
  const ready = fonts ? Promise.race([fonts.ready, new Promise((r) => setTimeout(r, fontWaitMs))]) : Promise.resolve();
  void ready.then(() => {
    el.classList.add('out');
    el.addEventListener('transitionend', () => el.remove(), { once: true });
    setTimeout(() => el.remove(), 400);
  });
}

export function BootSplash() {
  useEffect(() => {
    if (started || typeof document === 'undefined') return;
    started = true;
    removeBootSplash();
  }, []);
  return null;
}
