// The guided tour over a seeded profile at 1440, 1000 and 390 px in English, German and Russian: every step of the
// shell is walked by doing what it asks (locale-free: by the tour's target marks), and at each step, with the lists,
// pickers and dialogs the step asks for open, the bubble covers neither the target, nor an open layer, nor a field
// the step speaks of (nor does the highlight), and no toast covers the bubble. Then leaving the tour's way pauses on
// the step and Continue resumes that same step, and the bubble's options are reached by Tab.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { open, shots } from '../shell-harness.mjs';
import { seedProfile } from '../seed-profile.mjs';
import { DESKTOP_WALK, pressTarget, RING_CHECK, STEP_LOG } from './tour-walk.mjs';

const NOW = new Date(2026, 2, 10, 9, 0);
// The row of settings that opens the tour's start dialog, by locale.
const TAKE_TOUR = { en: 'Take the tour', de: 'Die Tour machen', ru: 'Пройти тур' };

const PHONE_SWAP = { 'tasks.new': 'tasks.create', 'goals.new': 'goals.create', 'habits.new': 'habits.create', 'rewards.new': 'rewards.create', 'progress.level': 'progress.hub' };
const PHONE_WALK = DESKTOP_WALK.map((id) => PHONE_SWAP[id] ?? id);

// The fields a step's text asks the user to use besides its target, or that its choice brings up.
const NAMED = {
  'tasks.form.save': ['taskForm.title'],
  'goals.edit.title': ['goalEdit.sphere'],
  'habits.edit.name': ['habitEdit.sphere'],
  'schedule.form.type': ['blockForm.name', 'blockForm.repeat'],
  'rewards.form.category': ['rewardForm.cost'],
  'goals.form.save': ['goalForm.title'],
  'goals.firstStep': ['taskForm.save', 'taskForm.cancel'],
  'goals.stage.save': ['stageForm.title'],
  'habits.form.save': ['habitForm.name'],
  'rewards.form.save': ['rewardForm.name'],
};

/**
 * Page side: what step `id`'s bubble covers of what the user needs (its target, open layers: menus, lists, modal
 * dialogs not holding the target; the named fields), what covers the bubble (a toast), and whether it is on screen.
 */
function COVERS({ id, named }) {
  const bubble = document.querySelector(`[data-tour-bubble="${id}"]`);
  if (!bubble) return ['no bubble'];
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  };
  const b = box(bubble);
  const hits = (r) => r.w > 0 && r.h > 0 && Math.min(b.x + b.w, r.x + r.w) - Math.max(b.x, r.x) > 0.5 && Math.min(b.y + b.h, r.y + r.h) - Math.max(b.y, r.y) > 0.5;
  const out = [];
  if (b.x < -0.5 || b.y < -0.5 || b.x + b.w > innerWidth + 0.5 || b.y + b.h > innerHeight + 0.5) out.push(`off screen ${JSON.stringify(b)}`);
  const ring = document.querySelector(`[data-tour-ring="${id}"]`);
  const targets = ring ? [...document.querySelectorAll(`[data-tour-target="${ring.dataset.tourFor}"]`)] : [];
  for (const t of targets) if (hits(box(t))) out.push(`covers its target ${ring.dataset.tourFor}`);
  const layers = new Set(document.querySelectorAll('[role="alertdialog"], [role="menu"], [role="listbox"], [role="dialog"][aria-modal="true"]'));
  document.querySelectorAll('[role="menuitem"]').forEach((m) => m.parentElement && layers.add(m.parentElement));
  for (const l of layers) {
    if (l.contains(bubble) || bubble.contains(l) || targets.some((t) => l.contains(t))) continue;
    if (hits(box(l))) out.push(`covers an open layer ${l.getAttribute('role') ?? ''} "${(l.getAttribute('aria-label') ?? l.textContent).slice(0, 30)}"`);
  }
  const ringBox = ring ? box(ring) : null;
  const meets = (a, r) => Math.min(a.x + a.w, r.x + r.w) - Math.max(a.x, r.x) > 0.5 && Math.min(a.y + a.h, r.y + r.h) - Math.max(a.y, r.y) > 0.5;
  for (const n of named) {
    for (const el of document.querySelectorAll(`[data-tour-target="${n}"]`)) {
      if (hits(box(el))) out.push(`covers the field ${n}`);
      if (ringBox && box(el).w > 0 && meets(ringBox, box(el))) out.push(`its highlight covers the field ${n}`);
    }
  }
  for (const toast of document.querySelectorAll('[role="status"]')) if (hits(box(toast))) out.push(`a toast covers the bubble: "${toast.textContent}"`);
  return out;
}

/** Page side: the bubble of `id` has not moved since the last call (its place is settled). */
function STILL(id) {
  const r = document.querySelector(`[data-tour-bubble="${id}"]`)?.getBoundingClientRect();
  const at = r ? [r.left, r.top, r.width, r.height].map(Math.round).join() : '';
  const was = window.__bubbleAt;
  window.__bubbleAt = at;
  return !!at && at === was;
}

const SEEN = () => localStorage.setItem('tallowind-onboarding-seen', '1');
// Motion lands at once: what the round reads is where the bubble comes to rest, not how it gets there.
const NO_MOTION = { reducedMotion: 'reduce' };

async function seeded(width, height) {
  const init = [SEEN, STEP_LOG, `window.__tourStill = ${STILL}; window.__tourCovers = ${COVERS};`];
  const { context, page } = await open(width, height, '/settings', { now: NOW, init, ...NO_MOTION });
  // The shared lived-in profile: long lists, so the tour's rows may sit below the drawn part of a windowed list.
  await seedProfile(page, NOW);
  return { context, page };
}

function driver(page, name) {
  const problems = [];
  const sel = (id) => `[data-tour-target="${id}"]`;
  const at = (id) =>
    page.waitForFunction(RING_CHECK, id, { polling: 100, timeout: 20000 }).catch(async (e) => {
      await page.screenshot({ path: path.join(shots, `tour-cover-${name}-missing-${id}.png`) });
      const seen = await page.evaluate(() => {
        const box = (e) => [e.getBoundingClientRect()].map((r) => [r.left, r.top, r.width, r.height].map(Math.round).join(' '))[0];
        const ring = document.querySelector('[data-tour-ring]');
        const run = JSON.parse(localStorage.getItem('tallowind-tour') ?? 'null')?.stepId;
        return [`run at ${run}`, ring ? `ring ${ring.dataset.tourFor} ${box(ring)}` : 'no ring', ...[...document.querySelectorAll('[data-tour-target]')].map((e) => `${e.dataset.tourTarget} ${box(e)}`)].join('; ');
      });
      throw new Error(`${name}: step ${id} not ringed (${seen}): ${e.message}`);
    });
  /** Step `id` is up and, once its bubble has settled, covers nothing (bounded: the bubble re-places as layers open). */
  const clear = async (id, what = '') => {
    await at(id);
    const args = { id, named: NAMED[id] ?? [] };
    // In the page: the bubble has stayed put between two looks and covers nothing.
    const settled = (args) => window.__tourStill(args.id) && !window.__tourCovers(args).length;
    const ok = await page.waitForFunction(settled, args, { polling: 100, timeout: 4000 }).then(() => true, () => false);
    if (ok) return;
    problems.push(...(await page.evaluate(COVERS, args)).map((p) => `${name} ${id}${what}: ${p}`));
    await page.screenshot({ path: path.join(shots, `tour-cover-${name}-${id}${what.replace(/\W+/g, '-')}.png`) });
  };
  const press = (id) => pressTarget(page, id);
  const field = (id) => page.locator(`${sel(id)} input, input${sel(id)}`).filter({ visible: true }).first();
  const next = () => page.locator('[data-tour-primary]').click();
  return { problems, at, clear, press, field, next, sel };
}

/** Ticks the tour's task on Today; the quality question that may come up is set aside by its backdrop. */
async function tick(page) {
  await page.locator('[data-tour-target="today.task"]').getByRole('checkbox').first().click();
  const quests = page.locator('[data-tour-bubble="today.quests"]');
  const backdrop = page.locator('[data-backdrop]');
  await Promise.race([quests.waitFor(), backdrop.waitFor()]);
  if (await backdrop.count()) await backdrop.last().click({ position: { x: 4, y: 4 } });
}

async function walk(page, phone, name, locale) {
  // Each walk of a page starts in its own language, with the step log of its own.
  await page.evaluate((locale) => {
    localStorage.setItem('tallowind-locale', locale);
    sessionStorage.removeItem('tour-steps');
  }, locale);
  const d = driver(page, name);
  const { clear, press, field, next, sel } = d;
  const nexts = async (...ids) => {
    for (const id of ids) {
      await clear(id);
      await next();
    }
  };
  const create = async (id, kind) => {
    await clear(id);
    await press(phone ? 'create' : id);
    if (phone) {
      // The create menu the step asks to pick from.
      await page.locator(`[data-create-kind="${kind}"]`).waitFor();
      await clear(id, ' with the create menu open');
      await page.locator(`[data-create-kind="${kind}"]`).click();
    }
  };

  // Started from settings with every section: the seeded profile has no first-steps card left.
  await page.goto(new URL('/settings', page.url()).href);
  await page.getByText(TAKE_TOUR[locale], { exact: true }).click();
  const start = page.locator('[data-tour-start]');
  await start.waitFor();
  await start.getByRole('button').last().click();

  // Today over the seeded tasks.
  await clear('today.add');
  await field('today.quickAdd').fill('Water the plants');
  await field('today.quickAdd').press('Enter');
  await clear('today.tick');
  await tick(page);
  // The completion's XP toast is up now: it keeps clear of the bubble's buttons.
  await nexts('today.quests');

  // Tasks: the form with its sphere list open, the save with its title field, the deadline's picker.
  await create(phone ? 'tasks.create' : 'tasks.new', 'task');
  await nexts('tasks.form.title', 'tasks.form.difficulty');
  await clear('tasks.form.sphere');
  await press('taskForm.sphere');
  await page.locator('[data-task-dropdown="sphere"]').waitFor();
  await clear('tasks.form.sphere', ' with the sphere list open');
  await press('taskForm.sphere');
  await page.locator('[data-task-dropdown="sphere"]').waitFor({ state: 'detached' });
  await next();
  await nexts('tasks.form.link');
  await clear('tasks.form.save');
  await field('taskForm.title').fill('Call the clinic');
  await press('taskForm.save');
  await clear('tasks.open');
  await page.locator(sel('tasks.row')).getByText('Call the clinic').first().click();
  await clear('tasks.edit');
  await press('taskDetail.deadline');
  const picker = page.locator('[role="dialog"]:has([data-pick-day])');
  await picker.waitFor();
  await clear('tasks.edit', ' with the date picker open');
  await picker.locator('[data-pick-day="2026-03-20"]').click();
  // The date saves at once and the tour moves on, which may close the picker before its Done.
  if (await picker.count()) await picker.locator('[role="button"]').last().click({ timeout: 5000 }).catch(() => {});

  // Goals: the form, the first step with its discard question, the edit form, a stage.
  await create(phone ? 'goals.create' : 'goals.new', 'goal');
  await nexts('goals.form.title', 'goals.form.deadline', 'goals.form.stages', 'goals.form.check');
  await clear('goals.form.save');
  await field('goalForm.title').fill('Run 21 km by June');
  await press('goalForm.save');
  await clear('goals.firstStep');
  await field('taskForm.title').fill('Buy running shoes');
  await press('taskForm.cancel');
  const discard = page.locator('[role="alertdialog"]');
  await discard.waitFor();
  await clear('goals.firstStep', ' with the discard question open');
  await discard.locator('[role="button"]').first().click();
  await discard.waitFor({ state: 'detached' });
  await press('taskForm.save');
  await clear('goals.open');
  await page.locator(sel('goals.row')).getByText('Run 21 km by June').first().click();
  await clear('goals.edit');
  await press('goal.edit');
  await nexts('goals.edit.title');
  await clear('goals.edit.save');
  await press('goalEdit.save');
  await clear('goals.stage');
  await press('goal.addStage');
  await clear('goals.stage.save');
  await field('stageForm.title').fill('Base block');
  await press('stageForm.save');

  // Habits
  await create(phone ? 'habits.create' : 'habits.new', 'habit');
  await nexts('habits.form.name', 'habits.form.polarity', 'habits.form.cadence');
  await clear('habits.form.save');
  await field('habitForm.name').fill('Read 20 pages');
  await press('habitForm.save');
  await clear('habits.checkIn');
  await press('habits.checkIn');
  await clear('habits.open');
  await page.locator(sel('habits.row')).getByText('Read 20 pages').first().click();
  await clear('habits.edit');
  await press('habit.edit');
  await nexts('habits.edit.name');
  await clear('habits.edit.save');
  await press('habitEdit.save');

  // Schedule: a block in a free slot, then moved.
  await clear('schedule.slot');
  await press('schedule.slot');
  await nexts('schedule.form.type', 'schedule.form.time');
  await clear('schedule.form.save');
  await press('blockForm.save');
  await clear('schedule.block');
  await press('schedule.block');
  await nexts('schedule.edit.time');
  await clear('schedule.edit.save');
  await page.locator(`${sel('blockEdit.time')} input`).last().fill('12:00');
  await press('blockEdit.save');

  // Rewards, progress, the assistant, the close. A bonus shows the cost its step speaks of.
  await create(phone ? 'rewards.create' : 'rewards.new', 'reward');
  await clear('rewards.form.category');
  await page.locator(sel('rewardForm.category')).locator('[role="button"], [role="radio"]').last().click();
  await page.locator(`${sel('rewardForm.cost')} input`).waitFor();
  await nexts('rewards.form.category');
  await clear('rewards.form.save');
  await field('rewardForm.name').fill('Movie night');
  await press('rewardForm.save');
  await nexts('rewards.row', phone ? 'progress.hub' : 'progress.level', 'progress.period', 'agent.entry', 'finish.done');
  await page.locator('[data-tour-bubble]').waitFor({ state: 'detached' });
  assert.deepEqual(await page.evaluate(() => JSON.parse(sessionStorage.getItem('tour-steps'))), phone ? PHONE_WALK : DESKTOP_WALK, `${name}: every step came, in order`);
  return d.problems;
}

const SIZES = [[1440, 900], [1000, 800], [390, 844]];
const LOCALES = ['en', 'de', 'ru'];

// One page a width walks the tour in every language in turn, each walk on what the ones before it made: a fresh
// page a language booted and seeded the profile again for the same walk.
describe('the tour covers nothing it asks for', { concurrency: 3 }, () => {
  for (const [width, height] of SIZES) {
    it(`at ${width} px in ${LOCALES.join(', ')}`, async () => {
      const { context, page } = await seeded(width, height);
      try {
        const problems = [];
        for (const locale of LOCALES) problems.push(...(await walk(page, width < 768, `${width}-${locale}`, locale)));
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

// Leaving the tour's way pauses on the step; Continue takes the user back to that step, which then waits for what it
// asks: the form opens only when the user opens it, the tour goes on only after the tick.
describe('Continue after leaving resumes the same step', { concurrency: 2 }, () => {
  const stepOf = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('tallowind-tour') ?? 'null')?.stepId ?? null);
  const leaveAndContinue = async (page, id) => {
    const d = driver(page, `continue-${id}`);
    await d.at(id);
    // Away by the sidebar (activated as a keyboard would: the step's panes take the pointer).
    await page.locator('[data-nav="/habits"]').dispatchEvent('click');
    const pill = page.locator('[data-tour-pill]');
    await pill.locator('[role="button"]').first().waitFor();
    await page.waitForURL((u) => u.pathname === '/habits');
    assert.equal(await stepOf(page), id, 'leaving paused on the step');
    await pill.locator('[role="button"]').first().click();
    await d.at(id);
    return d;
  };

  it('at "Create a task" the form does not open by itself', async () => {
    const { context, page } = await open(1280, 800, '/guide', { now: NOW, init: [SEEN], ...NO_MOTION });
    await page.locator('[data-guide-show-me="difficulty"]').click();
    await leaveAndContinue(page, 'tasks.new');
    assert.equal(await page.locator('[data-screen="task-form"]').count(), 0, 'no task form opened');
    assert.equal(await stepOf(page), 'tasks.new');
    await page.locator('[data-tour-target="tasks.new"]').click();
    await driver(page, 'continue').at('tasks.form.title');
    await context.close();
  });

  // A dialog's step whose dialog is gone when the tour comes back to it (left for another screen, or a reload) goes
  // back to the step that opens the dialog, and the dialog's steps then run in order.
  it('left at the goal edit sheet, Continue goes back to "Edit goal"', async () => {
    const { context, page } = await open(1280, 800, '/guide', { now: NOW, init: [SEEN, STEP_LOG], ...NO_MOTION });
    await page.locator('[data-guide-show-me="hierarchy"]').click();
    const d = driver(page, 'continue-goal-edit');
    await d.at('goals.new');
    await d.press('goals.new');
    for (const id of ['goals.form.title', 'goals.form.deadline', 'goals.form.stages', 'goals.form.check']) {
      await d.at(id);
      await d.next();
    }
    await d.at('goals.form.save');
    await d.field('goalForm.title').fill('Run 21 km by June');
    await d.press('goalForm.save');
    await d.at('goals.firstStep');
    await d.field('taskForm.title').fill('Buy running shoes');
    await d.press('taskForm.save');
    await d.at('goals.open');
    await page.locator(d.sel('goals.row')).getByText('Run 21 km by June').first().click();
    await d.at('goals.edit');
    await d.press('goal.edit');
    await d.at('goals.edit.title');
    await page.locator('[data-nav="/archive"]').dispatchEvent('click');
    const pill = page.locator('[data-tour-pill] [role="button"]').first();
    await pill.waitFor();
    await page.waitForURL((u) => u.pathname === '/archive');
    await pill.click();
    await d.at('goals.edit');
    await d.press('goal.edit');
    await d.at('goals.edit.title');
    await d.next();
    await d.at('goals.edit.save');
    await context.close();
  });

  it('reloaded inside the new block form, Continue goes back to the free slot', async () => {
    const { context, page } = await open(1280, 800, '/guide', { now: NOW, init: [SEEN], ...NO_MOTION });
    await page.locator('[data-guide-show-me="schedule"]').click();
    const d = driver(page, 'continue-block-form');
    await d.at('schedule.slot');
    await d.press('schedule.slot');
    await d.at('schedule.form.type');
    await d.next();
    await d.at('schedule.form.time');
    await page.reload();
    const pill = page.locator('[data-tour-pill] [role="button"]').first();
    await pill.click();
    await d.at('schedule.slot');
    await d.press('schedule.slot');
    for (const id of ['schedule.form.type', 'schedule.form.time']) {
      await d.at(id);
      await d.next();
    }
    await d.at('schedule.form.save');
    await d.press('blockForm.save');
    await d.at('schedule.block');
    await context.close();
  });

  it('at "Done? Tick it" the tour waits for the tick', async () => {
    const { context, page } = await open(1280, 800, '/today', { now: NOW, init: [SEEN], ...NO_MOTION });
    await page.locator('[data-show-me="taskDone"]').click();
    const d = driver(page, 'continue');
    await d.at('today.add');
    await d.field('today.quickAdd').fill('Water the plants');
    await d.field('today.quickAdd').press('Enter');
    await leaveAndContinue(page, 'today.tick');
    assert.equal(await stepOf(page), 'today.tick');
    await tick(page);
    await d.at('today.quests');
    await context.close();
  });
});
