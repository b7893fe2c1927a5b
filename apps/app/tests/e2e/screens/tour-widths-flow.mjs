// The guided tour at the phone (390 px) and tablet (1000 px) widths in chromium, on a fixed clock: started
// from the settings' start dialog with a few sections chosen, it walks today, tasks, on the phone goals
// (kept under the Progress tab, into its sheets), and progress. At every step the bubble stays on screen,
// whole and clear of its target and of the bars, and the ring sits on the target; the bubble's buttons are
// reached by Tab, Escape pauses with the focus on the pill; axe finds nothing serious over a step at 390,
// 1000 and 1440.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, it } from 'node:test';
import { open, settles, shots } from '../shell-harness.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const MARGIN = 6; // the ring's distance around its target
const TAB_BAR = 58;

async function axe(page, where) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(AXE);
  const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${where}: ${v.id} ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(' | ')}`);
}

/** The bubble and the ring (once their springs have settled) and what they must keep clear of. */
function geometry(page, id) {
  return page.evaluate(async (id) => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    };
    const ring = document.querySelector(`[data-tour-ring="${id}"]`);
    // Still for longer than the coach's measuring interval (400 ms): a ring that has not yet followed a target
    // scrolled into view stands still between two measures, and read then it sat half under the top bar.
    let last = null;
    let still = 0;
    for (let i = 0; i < 75 && still < 7; i += 1) {
      await new Promise((r) => setTimeout(r, 80));
      const r = box(ring);
      const b = box(document.querySelector(`[data-tour-bubble="${id}"]`));
      const now = { x: r.x + b.x, y: r.y + b.y, w: r.w + b.w, h: r.h + b.h };
      still = last && Math.abs(now.x - last.x) + Math.abs(now.y - last.y) + Math.abs(now.w - last.w) + Math.abs(now.h - last.h) < 0.5 ? still + 1 : 0;
      last = now;
    }
    const bubble = document.querySelector(`[data-tour-bubble="${id}"]`);
    // What of the bubble another layer (a bar, a sheet's edge) hides.
    const hidden = [...bubble.querySelectorAll('[role="heading"], [role="button"]')].filter((el) => {
      const r = el.getBoundingClientRect();
      return !bubble.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
    }).map((el) => el.getAttribute('aria-label') ?? el.textContent);
    const bar = document.querySelector('[data-title-bar], [data-mobile-top-bar]');
    return {
      ring: box(ring),
      bubble: box(bubble),
      clipped: bubble.scrollHeight > bubble.clientHeight + 1 || bubble.scrollWidth > bubble.clientWidth + 1,
      hidden,
      root: bubble.closest('[data-tour-layer]')?.getAttribute('data-tour-layer') === 'root',
      barBottom: bar ? box(bar).y + box(bar).h : 0,
      view: { w: innerWidth, h: innerHeight },
    };
  }, id);
}

/** The bubble of `id` has faded in whole: axe reads a bubble still fading in as text of low contrast. */
const entered = (page, id) =>
  page.waitForFunction((id) => getComputedStyle(document.querySelector(`[data-tour-bubble="${id}"]`)).opacity === '1', id, { polling: 50 });

const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

function tour(page, phone, width) {
  const shot = (name) => page.screenshot({ path: path.join(shots, `tour-${width}-${name}.png`) });
  /** Waits for step `id`, checks where its bubble and ring are, and (given a locator) that the ring fits it. */
  const at = async (id, target) => {
    await page.locator(`[data-tour-bubble="${id}"]`).waitFor({ timeout: 8000 });
    await page.locator(`[data-tour-ring="${id}"]`).waitFor({ timeout: 4000 });
    const g = await geometry(page, id);
    try {
      check(id, g);
    } catch (e) {
      await shot(`failed-${id}`);
      throw e;
    }
    if (target) {
      // A screen still sliding in moves its target after a measurement: the ring follows within 400 ms.
      let off = [];
      for (let i = 0; i < 8; i += 1) {
        const t = await target.boundingBox();
        const { ring } = i ? await geometry(page, id) : g;
        const want = { x: t.x - MARGIN, y: t.y - MARGIN, w: t.width + 2 * MARGIN, h: t.height + 2 * MARGIN };
        off = Object.keys(want).filter((k) => Math.abs(ring[k] - want[k]) > 1.5).map((k) => `${k} ${ring[k]} vs ${want[k]}`);
        if (!off.length) break;
        await page.waitForTimeout(250);
      }
      assert.deepEqual(off, [], `${width} ${id}: the ring fits its target`);
    }
  };
  const check = (id, g) => {
    const { bubble: b, ring, view } = g;
    const where = `${width} ${id}`;
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.w <= view.w && b.y + b.h <= view.h, `${where}: the bubble is on screen ${JSON.stringify(b)}`);
    assert.ok(!g.clipped, `${where}: nothing in the bubble is cut off`);
    assert.deepEqual(g.hidden, [], `${where}: nothing hides the bubble's title and buttons`);
    // On the phone a target too tall for the bubble above or below it may be overlapped.
    const noRoom = phone && ring.y - 28 < b.h && view.h - 20 - ring.y - ring.h < b.h;
    assert.ok(noRoom || !overlap(b, ring), `${where}: the bubble keeps clear of its target ${JSON.stringify({ b, ring })}`);
    assert.ok(ring.x >= 0 && ring.x + ring.w <= view.w && ring.y + ring.h <= view.h, `${where}: the ring is on screen ${JSON.stringify(ring)}`);
    if (g.root) {
      // The phone's top bar lets the content run 12 px under its lower edge.
      const inBar = ring.y + ring.h - MARGIN <= g.barBottom + 0.5;
      assert.ok(inBar || ring.y + MARGIN >= g.barBottom - (phone ? 12 : 0) - 0.5, `${where}: the target is not half under the top bar (${ring.y + MARGIN} < ${g.barBottom})`);
      if (phone) assert.ok(b.y + b.h <= view.h - TAB_BAR, `${where}: the bubble stays above the tab bar`);
    }
  };
  const next = () => page.locator('[data-tour-primary]').click();
  const focused = () => page.evaluate(() => {
    const el = document.activeElement;
    return { label: el?.getAttribute('aria-label') ?? el?.textContent ?? '', inBubble: !!el?.closest('[data-tour-bubble]'), tag: el?.tagName };
  });
  return { shot, at, next, focused };
}

async function startFromSettings(page, phone, untick) {
  await page.locator('[data-screen="today"]').waitFor();
  if (phone) {
    // The phone keeps settings in the account menu.
    await page.getByRole('button', { name: 'Account menu' }).click();
    await page.getByRole('menuitem', { name: 'Settings' }).click();
  } else await page.getByRole('link', { name: 'Settings' }).click();
  await page.getByRole('button', { name: /Take the tour/ }).first().click();
  const dialog = page.locator('[data-tour-start]');
  await dialog.waitFor();
  for (const name of untick) await dialog.getByRole('switch', { name }).click();
  await dialog.getByRole('button', { name: 'Start', exact: true }).click();
}

describe('the tour at the phone and tablet widths', { concurrency: 2 }, () => {
  for (const [width, height] of [[390, 844], [1000, 800]]) {
    const phone = width < 768;
    it(`at ${width} px: today, tasks and progress, by mouse and keyboard`, async () => {
      const problems = [];
      const seen = () => localStorage.setItem('tallowind-onboarding-seen', '1');
      // Motion lands at once: the round reads where the ring and bubble come to rest.
      const { context, page } = await open(width, height, '/today', { now: new Date(2026, 2, 10, 9, 0), init: [seen], reducedMotion: 'reduce' });
      const { shot, at, next, focused } = tour(page, phone, width);
      // The phone also walks goals, which it keeps under the Progress tab, into its sheets.
    await startFromSettings(page, phone, phone ? ['Habits', 'Schedule', 'Rewards', 'Agent'] : ['Goals', 'Habits', 'Schedule', 'Rewards', 'Agent']);

      // Today
      await at('today.add');
      const quick = page.getByLabel('New task', { exact: true });
      await quick.fill('Water the plants');
      await quick.press('Enter');
      await at('today.tick');
      await page.getByRole('checkbox', { name: 'Water the plants' }).click();
      await page.getByRole('button', { name: 'Skip', exact: true }).click({ timeout: 3000 }).catch(() => {});
      await at('today.quests');
      await entered(page, 'today.quests');
      await shot('today');
      problems.push(...(await axe(page, `step-${width}`)));

      // Keyboard: Next holds the focus; Shift+Tab reaches the more button (an icon with its name), which
      // opens the options, and Skip step; Tab reaches End tour; Escape pauses and hands the focus back.
      await settles(() => focused().then((f) => f.label), 'Next');
      await page.keyboard.press('Shift+Tab');
      assert.deepEqual(await focused(), { label: 'More options', inBubble: true, tag: 'BUTTON' });
      const more = page.getByRole('button', { name: 'More options' });
      assert.equal(await more.locator('svg').count(), 1, 'the more button shows its icon');
      assert.equal((await more.innerText()).trim(), '', 'and no text');
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'Skip section' }).waitFor();
      assert.equal(await more.getAttribute('aria-expanded'), 'true');
      // The options follow the buttons: Tab goes on past Next into them, up to End tour.
      for (const label of ['Next', 'Skip section', 'End tour']) {
        await page.keyboard.press('Tab');
        assert.deepEqual(await focused(), { label, inBubble: true, tag: 'BUTTON' });
      }
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      assert.equal((await focused()).label, 'Skip step');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      assert.equal((await focused()).label, 'End tour');
      await page.keyboard.press('Escape');
      const resume = page.getByRole('button', { name: 'Continue tour' });
      await resume.waitFor();
      assert.equal(await page.locator('[data-tour-bubble]').count(), 0);
      // The pill takes the focus as it shows: Enter goes on with the tour.
      await settles(() => page.evaluate(() => !!document.activeElement?.closest('[data-tour-pill]') && document.activeElement.textContent), 'Continue tour', 5000, 'the pill took the focus');
      await page.keyboard.press('Enter');
      await at('today.quests');
      await next();

      // Tasks: the phone opens the form from the top bar's create sheet.
      if (phone) {
        const create = page.locator('[data-mobile-top-bar]').getByRole('button', { name: 'Create', exact: true });
        await at('tasks.create', create);
        await create.click();
        await page.getByRole('menuitem', { name: 'Task' }).click();
      } else {
        const button = page.locator('[data-screen="tasks"]').getByRole('button', { name: 'New task' }).first();
        await at('tasks.new', button);
        await button.click();
      }
      await at('tasks.form.title');
      for (const id of ['tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save']) {
        await next();
        await at(id);
      }
      await shot('tasks-save');
      await page.getByLabel('Title', { exact: true }).fill('Call the clinic');
      await page.getByRole('button', { name: 'Create task' }).click();
      await at('tasks.open');
      await page.locator('[data-screen="tasks"]').getByText('Call the clinic').click();
      await at('tasks.edit');
      await shot('tasks-edit');
      await page.getByRole('button', { name: 'Skip step' }).click();

      if (phone) {
        const create = page.locator('[data-mobile-top-bar]').getByRole('button', { name: 'Create', exact: true });
        await at('goals.create', create);
        await create.click();
        await page.getByRole('menuitem', { name: 'Goal' }).click();
        await at('goals.form.title');
        for (const id of ['goals.form.deadline', 'goals.form.stages', 'goals.form.check', 'goals.form.save']) {
          await next();
          await at(id);
        }
        await page.getByLabel('Name', { exact: true }).fill('Run 21 km by June');
        await page.getByRole('button', { name: 'Create goal' }).click();
        // The first step's sheet keeps its buttons at the bottom: the bubble leaves them free.
        await at('goals.firstStep');
        await shot('goals-first-step');
        await page.getByLabel('Title', { exact: true }).fill('Buy running shoes');
        await page.getByRole('button', { name: 'Create task' }).click();
        await at('goals.open');
        await page.locator('[data-screen="goals"]').getByRole('link', { name: 'Run 21 km by June' }).click();
        await at('goals.edit');
        await page.getByRole('button', { name: 'Edit goal' }).click();
        // The edit sheet lies under the tab bar: the bubble keeps above it.
        await at('goals.edit.title');
        await shot('goals-edit');
        await page.getByRole('button', { name: 'More options' }).click();
        await page.getByRole('button', { name: 'Skip section' }).click();
      }

      // Progress: on the phone its screens sit under the Progress tab, whose section switch the tour shows.
      if (phone) {
        await at('progress.hub', page.getByRole('tablist').filter({ has: page.getByRole('tab', { name: 'Stats' }) }));
        await shot('progress-hub');
      } else await at('progress.level');
      await next();
      await at('progress.period', page.locator('[data-stats-period]'));
      await shot('progress-period');
      if (!phone) {
        // The same step on the wide desktop.
        await page.setViewportSize({ width: 1440, height: 900 });
        await at('progress.period', page.locator('[data-stats-period]'));
        await entered(page, 'progress.period');
        await page.screenshot({ path: path.join(shots, 'tour-1440-progress-period.png') });
        problems.push(...(await axe(page, 'step-1440')));
      }
      await next();
      await page.locator('[data-tour-bubble="finish.done"]').waitFor({ timeout: 8000 });
      await page.getByRole('button', { name: 'Finish' }).click();
      await page.locator('[data-tour-bubble]').waitFor({ state: 'detached' });
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
