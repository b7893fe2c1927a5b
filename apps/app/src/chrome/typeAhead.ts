// Keys typed while a creation form opens. On a busy machine the form can take a second or more to be
// drawn, and until its first field exists the keys went to the button that opened it and were lost.
// So the press that opens a form puts focus at once, in its own task, on a field that stays in the
// document; when the form's field takes focus it takes that field's text too. The form's layer takes
// focus for itself as soon as it mounts, which can be long before its field is drawn: focus stays here
// through that, until a text field takes it, the user presses elsewhere, or Escape or Tab is pressed.
import { hasDom } from '@/platform/env';
import { isOverlayRoute } from './nav';

let holder: HTMLInputElement | null = null;
let held = false;
let opener: HTMLElement | null = null;
let expiry: ReturnType<typeof setTimeout> | null = null;

const textField = (el: EventTarget | null): el is HTMLInputElement | HTMLTextAreaElement =>
  el instanceof HTMLTextAreaElement || (el instanceof HTMLInputElement && /^(text|search|email|url|tel|password|)$/.test(el.type));

/** Writes `text` into a field as typing would, so that the form's own change handler keeps it. */
function typeInto(field: HTMLInputElement | HTMLTextAreaElement, text: string) {
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value')?.set?.call(field, field.value + text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

function release() {
  held = false;
  if (expiry) clearTimeout(expiry);
  expiry = null;
}

/** Ends a hold that no field took: what was typed is dropped and focus goes back to the opener. */
function giveBack() {
  release();
  if (!holder) return;
  holder.value = '';
  if (document.activeElement !== holder) return;
  if (opener?.isConnected) opener.focus({ preventScroll: true });
  else holder.blur();
}

function holderField(): HTMLInputElement {
  if (holder?.isConnected) return holder;
  const el = document.createElement('input');
  el.type = 'text';
  el.tabIndex = -1;
  el.setAttribute('aria-hidden', 'true');
  el.setAttribute('autocomplete', 'off');
  el.setAttribute('data-type-ahead', '');
  // Laid out (a field without boxes counts as lost focus) but neither seen nor hit.
  Object.assign(el.style, { position: 'fixed', top: '0', left: '0', width: '1px', height: '1px', opacity: '0', pointerEvents: 'none', border: '0', padding: '0' });
  el.addEventListener('blur', (e) => {
    if (!held) return;
    const next = e.relatedTarget;
    if (!textField(next)) {
      queueMicrotask(() => held && el.focus({ preventScroll: true }));
      return;
    }
    const text = el.value;
    el.value = '';
    release();
    // The form's field is focused while React commits it: its change handler runs after that.
    if (text) queueMicrotask(() => typeInto(next, text));
  });
  el.addEventListener('keydown', (e) => {
    if (held && (e.key === 'Escape' || e.key === 'Tab')) giveBack();
  });
  // Focus handed back here later (a layer giving focus to what was focused when it opened) goes on to
  // the control that opened the form.
  el.addEventListener('focus', () => {
    if (held) return;
    if (opener?.isConnected) opener.focus({ preventScroll: true });
    else el.blur();
  });
  // A press elsewhere is the user moving on.
  window.addEventListener('pointerdown', () => held && giveBack(), true);
  document.body.appendChild(el);
  holder = el;
  return el;
}

/** Called in the press that goes to `href`: a creation form's keys are held until its field takes them. */
export function holdKeysFor(href: string) {
  if (!hasDom || !isOverlayRoute(href)) return;
  const el = holderField();
  if (held) return;
  const now = document.activeElement;
  opener = now instanceof HTMLElement && now !== document.body ? now : null;
  el.value = '';
  held = true;
  el.focus({ preventScroll: true });
  // A form that never comes (the route refused) gives focus back rather than keep it unseen.
  expiry = setTimeout(giveBack, 15000);
}
