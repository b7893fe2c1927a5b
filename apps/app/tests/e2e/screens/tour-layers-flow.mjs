// The guided tour among the layers its steps open, in chromium on a fixed clock: the question a step's own save
// raises belongs to the step, and the pill of a tour paused inside a form is above it and in its tab order.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { open, shots } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';
import { pressTarget, RING_CHECK } from './tour-walk.mjs';

const NOW = new Date(2026, 2, 10, 9, 0);
const SEEN = () => localStorage.setItem('tallowind-onboarding-seen', '1');
const NO_MOTION = { reducedMotion: 'reduce' };

function driver(page, name) {
  const sel = (id) => `[data-tour-target="${id}"]`;
  const at = (id) =>
    page.waitForFunction(RING_CHECK, id, { polling: 100, timeout: 20000 }).catch(async (e) => {
      await page.screenshot({ path: path.join(shots, `tour-layers-${name}-${id}.png`) });
      const run = await page.evaluate(() => JSON.parse(localStorage.getItem('tallowind-tour') ?? 'null')?.stepId);
      throw new Error(`${name}: step ${id} not ringed (run at ${run}): ${e.message}`);
    });
  const press = (id) => pressTarget(page, id);
  const next = () => page.locator('[data-tour-primary]').click();
  const nexts = async (...ids) => {
    for (const id of ids) {
      await at(id);
      await next();
    }
  };
  return { sel, at, press, next, nexts };
}

describe('the tour among its steps\' layers', { concurrency: 2 }, () => {
  it('paused by Escape in the new-task form, the pill takes focus, a click and Tab, and the form\'s backdrop takes no Tab', async () => {
    const { context, page } = await open(1280, 800, '/guide', { now: NOW, init: [SEEN], ...NO_MOTION });
    await page.locator('[data-guide-show-me="difficulty"]').click();
    const d = driver(page, 'pill');
    await d.at('tasks.new');
    await d.press('tasks.new');
    await d.nexts('tasks.form.title');
    await d.at('tasks.form.difficulty');
    await page.keyboard.press('Escape');
    const resume = page.locator('[data-tour-pill] [role="button"]').first();
    await resume.waitFor();
    assert.equal(await page.locator('[data-screen="task-form"]').count(), 1, 'the form stays open');
    // Out of the tab order: nothing the screen reader skips takes the focus.
    const hiddenStops = () => [...document.querySelectorAll('[aria-hidden="true"]')].filter((el) => el.tabIndex >= 0 && el.hasAttribute('tabindex')).length;
    assert.equal(await page.evaluate(hiddenStops), 0, 'an aria-hidden element in the tab order');
    // The pill is on top where it is drawn.
    const onTop = await resume.evaluate((el) => {
      const r = el.getBoundingClientRect();
      return el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
    });
    assert.equal(onTop, true, 'the pill is covered');
    // The pause puts focus on the pill; Tab from inside the form reaches it again.
    const inPill = () => !!document.activeElement?.closest('[data-tour-pill]') && document.activeElement.textContent === 'Continue tour';
    await page.waitForFunction(inPill, null, { timeout: 5000 });
    await page.getByLabel('Title', { exact: true }).focus();
    let reached = false;
    for (let i = 0; i < 40 && !reached; i++) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(inPill);
    }
    assert.equal(reached, true, 'Tab never reached the pill');
    await page.keyboard.press('Enter');
    await d.at('tasks.form.difficulty');
    // And a click, after another pause.
    await page.keyboard.press('Escape');
    await resume.click();
    await d.at('tasks.form.difficulty');
    await context.close();
  });

  it('a repeating block moved at "Move it" ends the schedule section through the scope question', async () => {
    const { context, page } = await open(1280, 800, '/guide', { now: NOW, init: [SEEN], ...NO_MOTION });
    await page.locator('[data-guide-show-me="schedule"]').click();
    const d = driver(page, 'series');
    await d.at('schedule.slot');
    await d.press('schedule.slot');
    await d.nexts('schedule.form.type', 'schedule.form.time');
    await d.at('schedule.form.save');
    await page.getByRole('dialog').getByRole('radio', { name: 'Every day' }).click();
    await d.press('blockForm.save');
    await d.at('schedule.block');
    await d.press('schedule.block');
    await d.nexts('schedule.edit.time');
    await d.at('schedule.edit.save');
    await page.locator(`${d.sel('blockEdit.time')} input`).last().fill('12:00');
    await d.press('blockEdit.save');
    // The series question: the step goes on there, and its answer saves the move.
    await page.getByRole('dialog', { name: 'Edit recurring event' }).waitFor();
    await d.at('schedule.edit.save');
    await d.press('blockEdit.save');
    await d.at('rewards.new');
    await context.close();
  });
});

/** Page side: the boxes of `what` (a selector, or 'first steps' for Today's card) that step `id`'s bubble (or ring) overlaps. */
function BUBBLE_OVER({ id, what, by = 'bubble' }) {
  const bubble = document.querySelector(`[data-tour-${by}="${id}"]`)?.getBoundingClientRect();
  if (!bubble) return [`no ${by}`];
  const els =
    what === 'first steps'
      ? [...document.querySelectorAll('[role="button"]')].filter((b) => b.textContent.startsWith('First steps')).map((b) => b.parentElement)
      : [...document.querySelectorAll(what)];
  return els
    .map((el) => el.getBoundingClientRect())
    .filter((r) => r.width > 0 && Math.min(r.right, bubble.right) - Math.max(r.left, bubble.left) > 0.5 && Math.min(r.bottom, bubble.bottom) - Math.max(r.top, bubble.top) > 0.5)
    .map((r) => [r.left, r.top, r.width, r.height].map(Math.round).join(' '));
}

// What the user looks at around the step stays in sight: the list's view switch beside the header button, Today's
// first-steps card beside the level card, the free slot without the empty schedule's hint across it.
describe('the bubble leaves what is around its target in sight', { concurrency: 2 }, () => {
  for (const [width, height] of [[1280, 800], [1000, 800]]) {
    it(`at ${width} px`, async () => {
      const { context, page } = await open(width, height, '/guide', { now: NOW, init: [SEEN], ...NO_MOTION });
      const d = driver(page, `around-${width}`);
      const problems = [];
      const check = async (id, what, by) => {
        await d.at(id);
        const over = await page.evaluate(BUBBLE_OVER, { id, what, by });
        if (over.length) {
          problems.push(`${id} covers ${what}: ${over.join(', ')}`);
          await page.screenshot({ path: path.join(shots, `tour-layers-around-${width}-${id}.png`) });
        }
      };
      const guide = async (section) => {
        await page.goto(new URL('/guide', page.url()).href);
        await page.locator(`[data-guide-show-me="${section}"]`).click();
      };
      await guide('difficulty');
      await check('tasks.new', '[data-screen="tasks"] [role="tablist"]');
      await guide('hierarchy');
      await check('goals.new', '[data-screen="goals"] [role="tablist"]');
      await guide('xp');
      await check('progress.level', 'first steps');
      // A habit due today puts a chip in the all-day row, which moves the hint down into the hours.
      await workerQuery(page, `INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
        VALUES ('h1', 'Read 20 pages', (SELECT id FROM spheres ORDER BY sort_order LIMIT 1), 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, '[]', 0, '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0)`, [], 'run');
      await guide('schedule');
      await check('schedule.slot', '[data-schedule-empty]', 'ring');
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});

// A phone's bubble beside a tall target is cut short, and still ends in what the step asks: no text of it is cut off.
describe('the compact bubble keeps its whole text', { concurrency: 2 }, () => {
  for (const locale of ['de', 'ru']) {
    it(`at the goal form's check list at 390 px in ${locale}`, async () => {
      const lang = [(l) => localStorage.setItem('tallowind-locale', l), locale];
      const { context, page } = await open(390, 844, '/guide', { now: NOW, init: [SEEN, lang], ...NO_MOTION });
      const d = driver(page, `compact-${locale}`);
      await page.locator('[data-guide-show-me="hierarchy"]').click();
      await d.at('goals.create');
      await d.press('create');
      await page.locator('[data-create-kind="goal"]').click();
      await d.nexts('goals.form.title', 'goals.form.deadline', 'goals.form.stages');
      await d.at('goals.form.check');
      const read = () =>
        page.evaluate(() => {
          const bubble = document.querySelector('[data-tour-bubble="goals.form.check"]');
          const target = document.querySelector('[data-tour-target="goalForm.check"]').getBoundingClientRect();
          const b = bubble.getBoundingClientRect();
          const cut = [...bubble.querySelectorAll('div[dir], div')].filter((el) => el.childElementCount === 0 && el.textContent && el.scrollHeight > el.clientHeight + 1);
          const over = Math.min(b.bottom, target.bottom) - Math.max(b.top, target.top) > 0.5;
          return { cut: cut.map((el) => el.textContent), over, compact: bubble.hasAttribute('data-tour-compact') };
        });
      // Read once its place has settled (the compact form comes after the first whole layout).
      await page.waitForFunction(() => document.querySelector('[data-tour-bubble="goals.form.check"]')?.hasAttribute('data-tour-compact'), null, { timeout: 5000 }).catch(() => {});
      const got = await read();
      if (got.cut.length || got.over) await page.screenshot({ path: path.join(shots, `tour-layers-compact-${locale}.png`) });
      assert.deepEqual(got.cut, [], 'text cut off');
      assert.equal(got.over, false, 'the bubble covers the check list');
      await context.close();
    });
  }
});
