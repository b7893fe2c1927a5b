// What the tour rounds (chromium and the desktop window) share: the steps a desktop-width tour walks, in
// order, and two page-side functions, run as they are by chromium and as source by the window's driver.

/** The steps of the desktop shell, in the order a full tour shows them. */
export const DESKTOP_WALK = [
  'today.add', 'today.tick', 'today.quests',
  'tasks.new', 'tasks.form.title', 'tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save', 'tasks.open', 'tasks.edit',
  'goals.new', 'goals.form.title', 'goals.form.deadline', 'goals.form.stages', 'goals.form.check', 'goals.form.save', 'goals.firstStep', 'goals.open',
  'goals.edit', 'goals.edit.title', 'goals.edit.save', 'goals.stage', 'goals.stage.save',
  'habits.new', 'habits.form.name', 'habits.form.polarity', 'habits.form.cadence', 'habits.form.save', 'habits.checkIn', 'habits.open', 'habits.edit',
  'habits.edit.name', 'habits.edit.save',
  'schedule.slot', 'schedule.form.type', 'schedule.form.time', 'schedule.form.save', 'schedule.block', 'schedule.edit.time', 'schedule.edit.save',
  'rewards.new', 'rewards.form.category', 'rewards.form.save', 'rewards.row',
  'progress.level', 'progress.period',
  'agent.entry',
  'finish.done',
];

/**
 * Page side: step `id`'s bubble is up (faded in, inside the window) and its ring sits on its target's box (the highlight margin around
 * it, the spring settled) with the target inside the window; the closing step has a bubble and no ring.
 */
export function RING_CHECK(id) {
  // The step the stored run is at: a bubble still fading out of a step the tour has left does not count.
  if (JSON.parse(localStorage.getItem('tallowind-tour') ?? 'null')?.stepId !== id) return false;
  const bubble = document.querySelector(`[data-tour-bubble="${id}"]`);
  if (!bubble || getComputedStyle(bubble).opacity !== '1') return false;
  const b = bubble.getBoundingClientRect();
  if (b.top < 0 || b.left < 0 || b.bottom > innerHeight || b.right > innerWidth) return false;
  const ring = document.querySelector(`[data-tour-ring="${id}"]`);
  if (id === 'finish.done') return !ring;
  if (!ring || !ring.dataset.tourFor) return false;
  const r = ring.getBoundingClientRect();
  const m = 6;
  const near = (a, b) => Math.abs(a - b) <= 1.5;
  return [...document.querySelectorAll(`[data-tour-target="${ring.dataset.tourFor}"]`)].some((el) => {
    const e = el.getBoundingClientRect();
    const inside = e.top >= -1 && e.left >= -1 && e.bottom <= innerHeight + 1 && e.right <= innerWidth + 1;
    // The ring is cut to the window where the target reaches its edge.
    const ring = [Math.max(0, e.left - m), Math.max(0, e.top - m), Math.min(innerWidth, e.right + m), Math.min(innerHeight, e.bottom + m)];
    return inside && near(r.left, ring[0]) && near(r.top, ring[1]) && near(r.right, ring[2]) && near(r.bottom, ring[3]);
  });
}

/** Page side: the ring is where it was at the last call (polled, it has stayed put; a grid may still scroll under it). */
export function RING_STILL() {
  const r = document.querySelector('[data-tour-ring]')?.getBoundingClientRect();
  const at = r ? [r.left, r.top, r.width, r.height].join() : '';
  const was = window.__tourRingAt;
  window.__tourRingAt = at;
  return at === was;
}

/** Page side, before the app runs: keeps the order of the steps the stored run goes through (in the tab's session). */
export function STEP_LOG() {
  const set = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (this === localStorage && key === 'tallowind-tour') {
      const id = JSON.parse(value)?.stepId;
      const seen = JSON.parse(sessionStorage.getItem('tour-steps') ?? '[]');
      if (id && seen.at(-1) !== id) sessionStorage.setItem('tour-steps', JSON.stringify([...seen, id]));
    }
    return set.call(this, key, value);
  };
}

/** Presses a tour target in chromium where it takes a press: the target itself or the first control inside it. */
export async function pressTarget(page, id) {
  const target = page.locator(`[data-tour-target="${id}"]`).filter({ visible: true }).first();
  await target.waitFor({ timeout: 10000 });
  const own = await target.evaluate((t) => t.matches('[role=button],[role=link],[role=checkbox],button,a'));
  await (own ? target : target.locator('[role=button],[role=link],[role=checkbox],button,a').first()).click();
}
