// The assistant in the real desktop window (automation build under Xvfb, WebKitWebDriver) against the
// chat-completion stand-in: the key is accepted, one turn creates a task through a tool, a delete asks first
// and is approved, and the page breaks no rule of the host's content security policy.
//   node agent-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, pageHelpers, windowRound } from '../window-round.mjs';
import { lastToolData, redirectScript, startChat, STAND_IN_KEY } from './agent-stand-in.mjs';

const { binary, artifacts, home, check, finish } = windowRound('agent-window');
const call = (name, args = {}) => ({ name, arguments: JSON.stringify(args) });

let program = null;
let chat = null;
try {
  chat = await startChat();
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  // The service's requests go to the stand-in (the host's policy allows the loopback address).
  const { go, press, type } = pageActions(program, redirectScript(chat.url) + pageHelpers(), 45000);
  const hasText = (text) => until(`return document.body.innerText.includes(${JSON.stringify(text)})`, 10000);
  const ask = async (text) => {
    await until('return !!window.__g.find("button", "Send")', 10000);
    await type('Ask the agent...', text);
    await until('const b = window.__g.find("button", "Send"); return !!b && b.getAttribute("aria-disabled") !== "true"', 5000);
    await press('button', 'Send');
  };

  await go('/agent', '[aria-label="OpenRouter API key"]');
  await type('OpenRouter API key', STAND_IN_KEY);
  await until('const b = window.__g.find("button", "Save key"); return !!b && b.getAttribute("aria-disabled") !== "true"', 5000);
  await press('button', 'Save key');
  check('the stand-in accepts the key and the chat opens', !!(await until('return !!document.querySelector(\'textarea[aria-label="Ask the agent..."]\')', 10000)));

  await chat.script([
    { tool_calls: [call('create_task', { title: 'Water the plants', difficulty: 'easy' })] },
    { expect: { last_role: 'tool' }, text: 'Added it.' },
  ]);
  await ask('Remind me to water the plants');
  check('a turn creates a task through a tool', !!(await hasText('Added it.')));
  const task = lastToolData(await chat.requests(), 'create_task');
  check('the created task came back to the model', !!task?.id);

  await chat.script([{ tool_calls: [call('delete_task', { id: task?.id })] }, { text: 'Deleted it.' }]);
  await ask('Delete it');
  check('the delete asks first', !!(await until('return !!document.querySelector(\'[data-confirm-tool="delete_task"]\')', 10000)));
  await program.steady('[data-confirm-tool="delete_task"]'); // the card's fade-in
  await shot('agent-window-confirm.png');
  await press('button', 'Approve');
  check('approved, the task is deleted', !!(await hasText('Deleted it.')));
  await program.steady();
  await shot('agent-window-chat.png');
  const st = await chat.state();
  check('the stand-in served every scripted turn as expected', st.remaining === 0 && (st.mismatches ?? []).length === 0, JSON.stringify(st.mismatches));
  const violations = await exec('return window.__tallowindCspViolations');
  check('the chat broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('agent window run', false, e.message);
  await program?.screenshot(path.join(artifacts, 'agent-window-failure.png')).catch(() => {});
} finally {
  if (program) await program.close();
  chat?.stop();
}
finish();
