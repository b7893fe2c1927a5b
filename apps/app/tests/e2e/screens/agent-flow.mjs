// The assistant in chromium against the chat-completion stand-in, on a fixed clock: a refused key shows its
// text, then a scripted conversation reads, creates and edits a task through tools, a delete asks first (once
// rejected, once approved), the planner shows each change, and a long chat hits the history bound with its
// note. Keyboard use of the composer and the model menu, axe in light and dark, screenshots at three widths.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { paletteApplied, steady } from '../chromium.mjs';
import { base, open, shots } from '../shell-harness.mjs';
import { lastToolData, routeToStandIn, startChat, STAND_IN_KEY } from './agent-stand-in.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
async function axe(page, where) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(AXE);
  const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${where}: ${v.id} ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(' | ')}`);
}
const nav = (page, href) => page.locator(`[data-nav="${href}"]`).first().click();
const call = (name, args = {}) => ({ name, arguments: JSON.stringify(args) });

let chat;
before(async () => {
  chat = await startChat();
});
after(() => chat?.stop());

test('a scripted conversation changes the planner through tools, with the confirmations', async () => {
  const { context, page } = await open(1440, 900, '/today');
  const findings = [];
  try {
    await page.clock.install({ time: new Date(2026, 2, 9, 10, 0) });
    await routeToStandIn(page, chat.url);
    await page.goto(`${base}/agent`);
    const keyInput = page.getByLabel('OpenRouter API key');
    await keyInput.waitFor();
    findings.push(...(await axe(page, 'key card')));
    await page.screenshot({ path: path.join(shots, 'agent-key-1440.png') });

    // A refused key names the refusal and stores nothing.
    await keyInput.fill('sk-or-wrong');
    await page.getByRole('button', { name: 'Save key' }).click();
    assert.equal(await page.getByRole('alert').textContent(), 'That key was rejected. Check it and try again.');
    await keyInput.fill(` ${STAND_IN_KEY} `);
    await keyInput.press('Enter');
    const composer = page.getByLabel('Ask the agent...');
    await composer.waitFor();
    // A message goes out only once the previous turn has ended (Send shows again in place of Stop).
    const ask = async (text) => {
      await page.getByRole('button', { name: 'Send' }).waitFor();
      await composer.fill(text);
      await composer.press('Enter');
    };
    await page.getByText('Ask the agent anything').waitFor();

    // Read and create in one turn.
    await chat.script([
      { tool_calls: [call('list_tasks')] },
      { tool_calls: [call('create_task', { title: 'Buy oat milk', difficulty: 'easy' })] },
      { expect: { last_role: 'tool' }, text: 'Added **Buy oat milk** to your list.' },
    ]);
    await ask('Add oat milk to my list');
    await page.getByText('to your list.').waitFor();
    assert.deepEqual(
      await page.locator('[data-chat-item="tool"]').evaluateAll((els) => els.map((e) => [e.textContent, e.dataset.toolOk])),
      [['List tasks', 'true'], ['Create task', 'true']],
    );
    assert.equal(await page.locator('[data-chat-item="assistant"] >> text=Buy oat milk').first().evaluate((e) => getComputedStyle(e).fontWeight), '700');
    const task = lastToolData(await chat.requests(), 'create_task');
    assert.ok(task?.id, 'the created task came back to the model');

    // Edit it, sent with the Send button: the field keeps the typing, so the keys of the next message reach it and
    // not the single-key shortcuts (N opened the task form).
    await chat.script([{ tool_calls: [call('update_task', { id: task.id, title: 'Buy oat milk and bread' })] }, { text: 'Renamed it.' }]);
    await page.getByRole('button', { name: 'Send' }).waitFor();
    await composer.fill('Add bread to that');
    await page.getByRole('button', { name: 'Send' }).click();
    await page.getByText('Renamed it.').waitFor();
    await page.keyboard.type('and now');
    assert.equal(await composer.inputValue(), 'and now');
    assert.equal(await page.locator('[data-screen="task-form"]').count(), 0);

    // A delete asks first; rejecting keeps the task, and the model hears the refusal.
    await chat.script([
      { tool_calls: [call('delete_task', { id: task.id })] },
      { expect: { last_contains: 'user declined' }, text: 'Kept it.' },
    ]);
    await ask('Delete it');
    const confirm = page.locator('[data-confirm-tool="delete_task"]');
    await confirm.waitFor();
    assert.match(await confirm.textContent(), /Delete task "Buy oat milk and bread"/);
    assert.equal(await page.locator('[data-approve]').getAttribute('data-approve'), 'danger');
    assert.ok(await page.getByRole('button', { name: 'Stop' }).isVisible());
    findings.push(...(await axe(page, 'confirmation')));
    await page.screenshot({ path: path.join(shots, 'agent-confirm-1440.png') });
    await page.getByRole('button', { name: 'Reject' }).click();
    await page.getByText('Kept it.').waitFor();

    await nav(page, '/tasks');
    await page.getByText('Buy oat milk and bread').first().waitFor();
    await nav(page, '/agent');
    await composer.waitFor();
    // The conversation is still open after the hop.
    await page.getByText('Kept it.').waitFor();

    // Approving deletes it.
    await chat.script([{ tool_calls: [call('delete_task', { id: task.id })] }, { text: 'Deleted it.' }]);
    await ask('Delete it after all');
    await confirm.waitFor();
    await page.getByRole('button', { name: 'Approve' }).click();
    await page.getByText('Deleted it.').waitFor();
    await nav(page, '/tasks');
    await page.locator('[data-screen="tasks"]').first().waitFor();
    await steady(page, '[data-screen="tasks"]');
    assert.equal(await page.getByText('Buy oat milk and bread').count(), 0);
    await nav(page, '/agent');
    await composer.waitFor();

    // Keyboard: Enter on the focused model menu opens it, Escape closes it and gives the focus back.
    const picker = page.locator('[data-model-picker]');
    await picker.focus();
    await page.keyboard.press('Enter');
    await page.locator('[data-model-id]').first().waitFor();
    await page.keyboard.press('Escape');
    await page.locator('[data-model-id]').first().waitFor({ state: 'detached' });
    assert.ok(await picker.evaluate((e) => e === document.activeElement || e.contains(document.activeElement)), 'focus back on the model menu');

    // The chat at the three widths (fade-ins settled), and axe in both palettes.
    for (const [w, h] of [[1440, 900], [1000, 800], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await steady(page, '[data-tier]');
      await page.screenshot({ path: path.join(shots, `agent-chat-${w}.png`) });
    }
    await page.setViewportSize({ width: 1440, height: 900 });
    await steady(page, '[data-tier]');
    findings.push(...(await axe(page, 'chat')));
    await page.emulateMedia({ colorScheme: 'dark' });
    await paletteApplied(page, 'dark');
    findings.push(...(await axe(page, 'chat, dark')));
    await page.emulateMedia({ colorScheme: 'light' });

    // A long chat: the older turn is left out of the next request, with a visible note.
    const long = 'word '.repeat(6_200);
    await chat.script([
      { text: 'One.' },
      { expect: { not_contains: 'first long turn', system_contains: 'left out' }, text: 'Two.' },
    ]);
    await ask(`first long turn ${long}`);
    await page.getByText('One.', { exact: true }).waitFor();
    await ask(`second long turn ${long}`);
    await page.getByText('Two.', { exact: true }).waitFor();
    const note = page.locator('[data-history-note]');
    await note.scrollIntoViewIfNeeded();
    assert.ok(await note.isVisible());
    await page.screenshot({ path: path.join(shots, 'agent-history-note-1440.png') });
    const st = await chat.state();
    assert.equal(st.remaining, 0);
    assert.deepEqual(st.mismatches ?? [], []);
    assert.deepEqual(findings, []);
  } catch (e) {
    await page.screenshot({ path: path.join(shots, 'agent-failure.png') });
    throw e;
  } finally {
    await context.close();
  }
});
