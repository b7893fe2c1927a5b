// A goal from plan to completion in chromium: the form refuses bad input, a gated stage waits, tasks hold XP in
// escrow that closing the stage releases, closing the last stage closes plan and goal, and restore, archive and
// abandon each say what they cost, checked against the XP the ledger shows. Screens at the three width tiers.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { steady, writesSettled } from './chromium.mjs';
import { base, open, shots } from './shell-harness.mjs';

const status = (page) => page.getByRole('status');
const goalXp = async (page, which) => Number((await page.locator(`[data-goal-xp="${which}"]`).innerText()).replace(/\D/g, '') || 0);
// In-app navigation through the sidebar: no reload, so the round does not boot the app at every step.
const nav = (page, href) => page.locator(`[data-nav="${href}"]`).first().click();
const levelXp = async (page) => {
  await nav(page, '/today');
  const t = await page.locator('[data-screen="today"] [data-level-xp]').innerText();
  return Number(t.split('/')[0].replace(/\D/g, ''));
};
const openGoal = async (page, title) => {
  await nav(page, '/goals');
  await page.locator('[data-screen="goals"]').getByRole('link', { name: title }).click();
  await page.locator('[data-screen="goal-detail"]').waitFor();
};

async function newTask(page, title) {
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.getByLabel('Title', { exact: true }).fill(title);
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
}
async function completeTask(page, title) {
  await page.getByRole('checkbox', { name: title }).click();
  const skip = page.getByRole('button', { name: 'Skip' });
  if (await skip.isVisible().catch(() => false)) await skip.click();
}

test('a goal from plan to completion, then restore, archive and abandon, with the amounts the ledger shows', async () => {
  const { context, page } = await open(1280, 900, '/settings');
  // Escrow on: part of each stage task's XP waits for the stage. Until the settings screen offers the switch
  // the round runs without escrow and says so.
  const escrow = page.getByRole('switch', { name: 'Hold XP until the stage closes' });
  const escrowOn = await escrow.waitFor({ timeout: 15000 }).then(() => true, () => false);
  if (escrowOn && (await escrow.getAttribute('aria-checked')) !== 'true') await escrow.click();
  if (!escrowOn) console.log('# no escrow switch in this build: the round runs with escrow off');
  await nav(page, '/goals');
  await page.getByText('No goals yet').waitFor();
  await page.getByRole('button', { name: 'New goal' }).first().click();
  await page.locator('[data-screen="goal-form"]').waitFor();
  const create = page.getByRole('button', { name: 'Create goal' });
  // The button is soft-disabled (aria-disabled) while the form has a problem; a press still shows why.
  const refused = async () => {
    assert.equal(await create.getAttribute('aria-disabled'), 'true');
    await create.click({ force: true });
    await page.waitForTimeout(300); // a refused press changes nothing to wait for: a bounded look
    assert.equal(new URL(page.url()).pathname, '/goals/new');
  };

  // Bad input is named and keeps the goal from being created; nothing is saved half-way.
  await page.getByLabel('Name', { exact: true }).fill('x'.repeat(10_000));
  await page.getByRole('alert').getByText('Keep the name to 200 characters at most').waitFor();
  await refused();
  await page.getByLabel('Name', { exact: true }).fill('Run 21 km under 2 h');
  // Escape on a filled form asks before dropping the typing; a second Escape keeps editing.
  await page.keyboard.press('Escape');
  await page.getByRole('alertdialog', { name: 'Discard this goal?' }).waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('alertdialog').waitFor({ state: 'detached' });
  assert.equal(await page.getByLabel('Name', { exact: true }).inputValue(), 'Run 21 km under 2 h');
  // Any bonus text is read (its leading whole number, a negative one as 0): none holds the goal back.
  for (const loose of ['-5', '12abc', 'abc']) {
    await page.getByLabel('Bonus XP', { exact: true }).fill(loose);
    assert.equal(await page.getByLabel('Bonus XP', { exact: true }).inputValue(), loose);
    assert.notEqual(await create.getAttribute('aria-disabled'), 'true');
    assert.equal(await page.getByRole('alert').count(), 0);
  }
  await page.getByLabel('Bonus XP', { exact: true }).fill('40');
  await page.getByLabel('Stage 1', { exact: true }).fill('Base block');
  await page.getByLabel('Stage 1', { exact: true }).press('Enter');
  await page.getByLabel('Stage 2', { exact: true }).fill('Long run 15 km');
  await page.getByText('Good, can be sharper').or(page.getByText('Still a wish: start anyway, sharpen later')).first().waitFor();
  await create.click();

  // The form hands over to the first step, linked to the first stage.
  await page.waitForURL(/\/tasks\/new\?firstFor=/);
  const goalId = new URL(page.url()).searchParams.get('firstFor');
  await newTask(page, 'Easy 5 km');
  await openGoal(page, 'Run 21 km under 2 h');
  const stageRows = page.locator('[data-stage]');
  assert.equal(await stageRows.count(), 2);
  const [s1, s2] = [await stageRows.nth(0).getAttribute('data-stage'), await stageRows.nth(1).getAttribute('data-stage')];

  // The second stage waits for the first.
  await page.getByRole('link', { name: 'Long run 15 km' }).click();
  await page.locator('[data-screen="stage-detail"]').waitFor();
  await page.getByRole('button', { name: 'Edit stage' }).click();
  await page.getByRole('radio', { name: 'After the stage before' }).click();
  await page.getByRole('button', { name: 'Save' }).click();
  await page.getByText('Not yet').waitFor();
  await page.getByRole('button', { name: 'Add task' }).first().click();
  await newTask(page, 'Long run');
  await openGoal(page, 'Run 21 km under 2 h');
  await page.locator(`[data-stage="${s2}"][data-stage-locked="yes"]`).getByText('Too early').waitFor();

  // Completing the first stage's task holds part of its XP.
  await completeTask(page, 'Easy 5 km');
  await page.getByRole('button', { name: 'Later' }).click(); // the offer to close the stage: closed from its menu below
  const heldRow = page.locator(`[data-stage="${s1}"] [data-stage-held]`);
  if (escrowOn) await heldRow.waitFor();
  const held = escrowOn ? Number(await heldRow.getAttribute('data-stage-held')) : 0;
  assert.equal(held > 0, escrowOn);
  if (escrowOn) assert.equal(await goalXp(page, 'held'), held);
  const earnedBefore = await goalXp(page, 'earned');
  await page.screenshot({ path: path.join(shots, 'goal-detail-held.png') });

  // Deleting the stage would burn what it holds: the dialog says how much; cancel.
  await page.locator(`[data-stage="${s1}"]`).getByRole('button', { name: 'Actions' }).click();
  await page.getByRole('menuitem', { name: 'Delete stage' }).click();
  const lost = page.getByRole('dialog').locator('[data-amount]');
  if (escrowOn) assert.equal(Number(await lost.getAttribute('data-amount')), held);
  else assert.equal(await lost.count(), 0);
  await page.getByRole('button', { name: 'Cancel' }).click();

  // Closing the stage releases exactly that and opens the next one.
  await page.locator(`[data-stage="${s1}"]`).getByRole('button', { name: 'Actions' }).click();
  await page.getByRole('menuitem', { name: 'Close stage' }).click();
  await status(page).getByText(held ? `Stage closed · +${held} XP released` : 'Stage closed', { exact: true }).waitFor();
  await page.locator(`[data-stage="${s2}"][data-stage-locked="no"]`).waitFor();
  assert.equal(await goalXp(page, 'earned'), earnedBefore + held);
  assert.equal(await page.locator('[data-goal-xp="held"]').count(), 0);

  // The last stage: its task, then close it; plan and goal close with the goal's bonus once.
  await completeTask(page, 'Long run');
  await page.getByRole('button', { name: 'Later' }).click();
  await page.locator(`[data-stage="${s2}"]`).getByRole('button', { name: 'Actions' }).click();
  await page.getByRole('menuitem', { name: 'Close stage' }).click();
  await page.getByRole('button', { name: 'Close plan and goal' }).click();
  await status(page).getByText('Goal completed! +40 XP').waitFor();
  await page.locator('[data-goal-banner]').getByText(/Goal completed/).waitFor();
  await writesSettled(page);
  const xpCompleted = await levelXp(page);

  // Restore asks with the bonus it takes back; the ledger drops by exactly that.
  await page.goBack();
  await page.getByRole('button', { name: 'Restore' }).click();
  const amount = Number(await page.getByRole('dialog').locator('[data-amount]').getAttribute('data-amount'));
  assert.equal(amount, 40);
  await page.screenshot({ path: path.join(shots, 'goal-restore-dialog.png') });
  await page.getByRole('dialog').getByRole('button', { name: 'Restore' }).click();
  await status(page).getByText('Goal restored').waitFor();
  await writesSettled(page);
  assert.equal(await levelXp(page), xpCompleted - amount);

  // Archive asks; the archived goal comes back at once (nothing left to take back), then abandon, then the archive.
  await openGoal(page, 'Run 21 km under 2 h');
  await page.getByRole('button', { name: 'Archive' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Archive' }).click();
  await status(page).getByText('Goal archived').waitFor();
  await page.getByRole('button', { name: 'Back to active' }).click();
  await status(page).getByText('Goal is active again').waitFor();
  await page.getByRole('button', { name: 'Abandon' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Abandon' }).click();
  await nav(page, '/archive');
  const row = page.locator(`[data-archive-row="${goalId}"]`);
  await row.getByText('Abandoned').waitFor();
  await page.screenshot({ path: path.join(shots, 'archive.png') });
  await row.getByRole('button', { name: /Restore/ }).click();
  await status(page).getByText('Restored').waitFor();
  assert.equal(await row.count(), 0);
  await writesSettled(page);
  assert.equal(await levelXp(page), xpCompleted - amount);

  // Deep links to things that do not exist.
  await page.goto(`${base}/goals/nope`);
  await page.getByText('Goal not found').waitFor();
  await page.goto(`${base}/goals/${goalId}/stages/nope`);
  await page.getByText('Stage not found').waitFor();

  // The screens at the three width tiers.
  for (const [name, w, h] of [['wide', 1440, 900], ['narrow', 1000, 800], ['mobile', 390, 844]]) {
    await page.setViewportSize({ width: w, height: h });
    for (const [screen, url, marker] of [['list', '/goals', 'goals'], ['detail', `/goals/${goalId}`, 'goal-detail'], ['stage', `/goals/${goalId}/stages/${s1}`, 'stage-detail'], ['form', '/goals/new', 'goal-form']]) {
      await page.goto(base + url);
      await page.locator(`[data-screen="${marker}"]`).waitFor({ timeout: 30000 });
      await steady(page, `[data-screen="${marker}"]`);
      await page.screenshot({ path: path.join(shots, `goals-${screen}-${name}.png`) });
    }
  }
  await context.close();
});
