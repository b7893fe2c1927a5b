// What the focus-ring rounds of both builds read at a Tab stop (run inside the page, passed as its source text).

/** In the page: what is wrong with the ring of the focused element, or null; and a short name for the stop. */
export function ringOfFocused() {
  const el = document.activeElement;
  if (!el || el === document.body) return null;
  const name = `${el.tagName.toLowerCase()}[${(el.getAttribute('aria-label') || el.textContent || '').trim().slice(0, 40)}]`;
  // A heading or the content area focused from a script is no control; it draws no ring.
  if (el.getAttribute('tabindex') === '-1') return { name, fault: null };
  // A stop that is no control is one a screen reader announces as nothing.
  const control = /^(A|BUTTON|INPUT|TEXTAREA|SELECT)$/.test(el.tagName) || el.hasAttribute('role');
  if (!control) return { name, fault: 'a Tab stop that is no control' };
  // A field drawn in a box of its own rings the box.
  const holder = getComputedStyle(el).outlineStyle === 'none' ? el.closest('[data-field-box]') ?? el : el;
  const cs = getComputedStyle(holder);
  const width = parseFloat(cs.outlineWidth) || 0;
  if (cs.outlineStyle === 'none' || width === 0) return { name, fault: 'no ring' };
  // The ring's inner band is laid out on the element's own box, which it has only when the element is positioned
  // (a field draws none: it has no content of its own to put it in).
  if (cs.position === 'static' && !/^(INPUT|TEXTAREA|SELECT)$/.test(holder.tagName) && !['none', 'normal'].includes(getComputedStyle(holder, '::before').content)) return { name, fault: 'inner band laid out on another box' };
  const grow = (parseFloat(cs.outlineOffset) || 0) + width;
  const r = holder.getBoundingClientRect();
  if (r.width === 0 || r.height === 0) return { name, fault: 'no box' };
  const ring = { left: r.left - grow, top: r.top - grow, right: r.right + grow, bottom: r.bottom + grow };
  if (grow > 0.01) return { name, fault: `ring drawn ${grow}px outside the element` };
  const cut = [];
  for (let a = holder.parentElement; a && a !== document.documentElement; a = a.parentElement) {
    const s = getComputedStyle(a);
    if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
    const b = a.getBoundingClientRect();
    // The clip is the padding box.
    const clip = { left: b.left + a.clientLeft, top: b.top + a.clientTop, right: b.left + a.clientLeft + a.clientWidth, bottom: b.top + a.clientTop + a.clientHeight };
    // Scrolled into view on focus, a box may end a pixel beyond its scroller's edge: the 2-pixel ring still shows.
    const sides = [];
    if (s.overflowX !== 'visible' && ring.left < clip.left - 1) sides.push('left');
    if (s.overflowX !== 'visible' && ring.right > clip.right + 1) sides.push('right');
    if (s.overflowY !== 'visible' && ring.top < clip.top - 1) sides.push('top');
    if (s.overflowY !== 'visible' && ring.bottom > clip.bottom + 1) sides.push('bottom');
    if (sides.length) cut.push(`cut on ${sides.join(', ')} by ${a.tagName.toLowerCase()}${a.id ? '#' + a.id : ''} (overflow ${s.overflowX}/${s.overflowY})`);
  }
  return { name, fault: cut[0] ?? null };
}
