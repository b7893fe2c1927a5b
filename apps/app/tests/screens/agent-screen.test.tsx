// @vitest-environment jsdom
// The chat screen over the real assistant store and database, with a scripted model: key setup and
// its test outcomes, a turn with tool cards and a confirmation, the composer's Enter rules and the
// conversation list.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RunTurnOptions } from '@/agent/client';
import { getApiKey, provideKeySealer, plainSealer, setApiKey } from '@/agent/keys';
import { AgentError } from '@/agent/errors';
import { loadMessages } from '@/agent/conversations';
import { agentDeps, resetAgentStore, useAgentStore } from '@/agent/store';
import type { TurnResult } from '@/agent/stream';
import { askUserTool, ok, type AgentTool } from '@/agent/tools';
import { UiProvider } from '@/components';
import { Functional } from '@/theme';
import { useTourStore } from '@/tour/store';
import { AgentScreen } from '@/screens/agent/AgentScreen';
import { setupStore } from '../store/harness';

// The message list is windowed: give it the observer it listens with, reporting as a page does after its next
// layout, and a view to fill (jsdom lays nothing out).
vi.hoisted(() => {
  (globalThis as { ResizeObserver?: unknown }).ResizeObserver ??= class {
    #cb: (entries: unknown[]) => void;
    #on = true;
    constructor(cb: (entries: unknown[]) => void) { this.#cb = cb; }
    observe() { requestAnimationFrame(() => this.#on && this.#cb([])); }
    unobserve() {}
    disconnect() { this.#on = false; }
  };
  Element.prototype.getBoundingClientRect = function (this: Element) {
    const h = this.hasAttribute('data-row-key') ? 60 : 800;
    return { x: 0, y: 0, top: 0, left: 0, width: 800, height: h, right: 800, bottom: h, toJSON() {} } as DOMRect;
  };
  // A desktop-wide window, so the page header carries the conversation list's toggle.
  Object.defineProperty(document.documentElement, 'clientWidth', { configurable: true, value: 1440 });
  Object.defineProperty(document.documentElement, 'clientHeight', { configurable: true, value: 900 });
});
vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/agent', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const ran: string[] = [];
const tool = (name: string, extra: Partial<AgentTool> = {}): AgentTool => ({
  name, description: name, schema: { type: 'object', properties: { id: { type: 'string' } } }, risk: 'safe',
  run: (args) => {
    ran.push(name);
    return ok({ args });
  },
  ...extra,
});
const TOOLS = [
  tool('list_tasks'),
  tool('delete_task', { risk: 'confirm', summarize: (a) => `Delete the task ${String(a.id)}` }),
  tool('update_settings', { risk: 'confirm', summarize: () => 'Change the settings' }),
  askUserTool,
];

type Turn = string | [string, unknown][];
function script(turns: Turn[]) {
  let at = 0;
  return async (o: RunTurnOptions): Promise<TurnResult> => {
    const turn = turns[at++];
    if (turn === undefined) throw new Error('script ran out');
    const base = { finishReason: 'stop', error: null, usage: null };
    if (typeof turn === 'string') {
      o.onText?.(turn);
      return { ...base, content: turn, toolCalls: [] };
    }
    return {
      ...base, content: '',
      toolCalls: turn.map(([name, args], i) => ({ id: `c${at}_${i}`, type: 'function' as const, function: { name, arguments: JSON.stringify(args) } })),
    };
  };
}

const mount = () => render(<UiProvider locale="en"><AgentScreen /></UiProvider>);
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const composer = () => screen.getByLabelText('Ask the agent...') as HTMLTextAreaElement;
const store = () => useAgentStore.getState();
const type = (el: HTMLElement, value: string) => fireEvent.change(el, { target: { value } });
/** Which element the tour's "agent.entry" target points at. */
function entryTarget(): string {
  let hit = '';
  const proto = Element.prototype as { scrollIntoView?: unknown };
  proto.scrollIntoView = function (this: Element) {
    hit = this.hasAttribute('data-key-setup') ? 'key card' : this.hasAttribute('data-composer') ? 'composer' : this.tagName;
  };
  useTourStore.getState().targets['agent.entry']?.reveal('center');
  delete proto.scrollIntoView;
  return hit;
}

beforeEach(async () => {
  ran.length = 0;
  const h = await setupStore();
  provideKeySealer(plainSealer);
  resetAgentStore();
  agentDeps.tools = TOOLS;
  agentDeps.appState = () => h.store.getState();
  agentDeps.now = () => new Date('2026-03-02T10:00:00Z');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  agentDeps.runTurn = undefined;
  provideKeySealer(null);
});

describe('key setup', () => {
  it.each([
    ['the service refuses the key', () => Promise.resolve(new Response('{}', { status: 401 })), 'That key was rejected. Check it and try again.'],
    ['the network is down', () => Promise.reject(new TypeError('Failed to fetch')), 'Could not reach OpenRouter to check the key. Check the connection and try again.'],
    ['the service fails', () => Promise.resolve(new Response('{}', { status: 503 })), 'OpenRouter could not check the key just now. Try again in a moment.'],
  ])('%s: its own text, nothing stored, the form stays', async (_n, answer, text) => {
    vi.spyOn(globalThis, 'fetch').mockImplementation(answer as never);
    mount();
    await screen.findByRole('heading', { name: 'Connect OpenRouter' });
    type(screen.getByLabelText('OpenRouter API key'), 'sk-or-bad');
    fireEvent.click(button('Save key'));
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect(await getApiKey()).toBeNull();
    expect(screen.queryByLabelText('Ask the agent...')).toBeNull();
    // Typing clears the message.
    type(screen.getByLabelText('OpenRouter API key'), 'sk-or-bad2');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('with no key only the key card shows; an accepted key is stored trimmed and the chat appears', async () => {
    const warn = vi.spyOn(console, 'warn');
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{"data":{}}', { status: 200 }));
    mount();
    await screen.findByRole('heading', { name: 'Connect OpenRouter' });
    expect(entryTarget()).toBe('key card');
    expect(screen.queryByRole('button', { name: 'Conversations' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Change API key' })).toBeNull();
    type(screen.getByLabelText('OpenRouter API key'), '  sk-or-v1-abcdefXYZ12  ');
    fireEvent.click(button('Save key'));
    await screen.findByLabelText('Ask the agent...');
    expect(await getApiKey()).toBe('sk-or-v1-abcdefXYZ12');
    expect(screen.queryByRole('heading', { name: 'Connect OpenRouter' })).toBeNull();
    expect(entryTarget()).toBe('composer');
    // The key card opens beside the hidden chat with the masked key; the tour's entry moves to it and back.
    fireEvent.click(button('Change API key'));
    await waitFor(() => expect(document.querySelector('[data-masked-key]')?.textContent).toBe('...XYZ12'));
    expect(button('Change API key').getAttribute('aria-expanded')).toBe('true');
    expect(entryTarget()).toBe('key card');
    fireEvent.click(button('Cancel'));
    expect(screen.queryByRole('heading', { name: 'Connect OpenRouter' })).toBeNull();
    expect(entryTarget()).toBe('composer');
    // Never two elements under the tour's one id at once.
    expect(warn.mock.calls.filter((c) => String(c[0]).includes('registered twice'))).toEqual([]);
  });
});

describe('a conversation', () => {
  beforeEach(async () => {
    await setApiKey('sk-or-test');
  });

  it('a tools-only answer shows tool cards and no empty bubble; a delete asks with a red Approve', async () => {
    agentDeps.runTurn = script([[['list_tasks', {}], ['delete_task', { id: 't1' }]], 'Deleted it.']);
    mount();
    type(await screen.findByLabelText('Ask the agent...'), 'delete t1');
    fireEvent.click(button('Send'));
    const heading = await screen.findByRole('heading', { name: 'Needs your confirmation' });
    expect(getComputedStyle(heading).color).toBe(String(Functional.xpGold));
    expect(screen.getByText('Delete the task t1')).toBeTruthy();
    expect(document.querySelector('[data-approve]')?.getAttribute('data-approve')).toBe('danger');
    expect(document.querySelectorAll('[data-chat-item="assistant"]')).toHaveLength(0);
    expect(button('Stop')).toBeTruthy();
    expect(ran).toEqual(['list_tasks']);
    fireEvent.click(button('Approve'));
    await screen.findByText('Deleted it.');
    expect(ran).toEqual(['list_tasks', 'delete_task']);
    const tools = Array.from(document.querySelectorAll('[data-chat-item="tool"]')).map((e) => [e.textContent, e.getAttribute('data-tool-ok')]);
    expect(tools).toEqual([['List tasks', 'true'], ['Delete task', 'true']]);
    expect(screen.queryByText('Needs your confirmation')).toBeNull();
    // A finished answer offers Copy and Report.
    expect(button('Copy answer')).toBeTruthy();
    expect(button('Report this answer')).toBeTruthy();
  });

  it('a settings change asks with Approve in the primary colour; Reject answers the model "user declined"', async () => {
    agentDeps.runTurn = script([[['update_settings', {}]], 'Left them.']);
    mount();
    type(await screen.findByLabelText('Ask the agent...'), 'change settings');
    fireEvent.click(button('Send'));
    await screen.findByText('Change the settings');
    expect(document.querySelector('[data-approve]')?.getAttribute('data-approve')).toBe('primary');
    fireEvent.click(button('Reject'));
    await screen.findByText('Left them.');
    expect(ran).toEqual([]);
    expect(document.querySelector('[data-chat-item="tool"]')?.getAttribute('data-tool-ok')).toBe('false');
  });

  it('Enter sends, but not while an input method composes, and Shift+Enter does not', async () => {
    agentDeps.runTurn = script(['Hi!']);
    mount();
    const input = await screen.findByLabelText('Ask the agent...');
    type(input, 'hello');
    fireEvent.keyDown(input, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(input, { key: 'Enter', keyCode: 229 });
    fireEvent.keyDown(input, { key: 'Enter', shiftKey: true });
    expect(store().messages).toHaveLength(0);
    fireEvent.keyDown(input, { key: 'Enter' });
    await screen.findByText('Hi!');
    expect(composer().value).toBe('');
    expect(store().messages.map((m) => m.text)).toEqual(['hello', 'Hi!']);
  });

  it('only the newest question takes an answer; answering disables it', async () => {
    agentDeps.runTurn = script([[['ask_user', { question: 'Which list?', options: ['Work', 'Home'] }]], 'Home it is.']);
    mount();
    type(await screen.findByLabelText('Ask the agent...'), 'sort my tasks');
    fireEvent.click(button('Send'));
    await screen.findByText('Which list?');
    await waitFor(() => expect(document.querySelector('[data-chat-item="choices"]')?.getAttribute('data-active')).toBe('true'));
    fireEvent.click(button('Home'));
    await screen.findByText('Home it is.');
    expect(document.querySelector('[data-chat-item="choices"]')?.getAttribute('data-active')).toBe('false');
    expect(store().messages.filter((m) => m.role === 'user').map((m) => m.text)).toEqual(['sort my tasks', 'Home']);
  });

  it('a key rejected mid-chat shows its reason on the key card; text streamed before a failure is marked cut off, as it is not stored', async () => {
    const turns: ((o: RunTurnOptions) => TurnResult)[] = [
      (o) => (o.onText?.('Your week'), { finishReason: 'stop', error: null, usage: null, content: 'Your week looks light.', toolCalls: [] }),
      (o) => {
        o.onText?.('Moving the dentist to');
        throw new AgentError('auth', 401, 'User not found.');
      },
      (o) => {
        o.onText?.('Half a plan');
        throw new AgentError('network', 0, 'The connection dropped mid-answer');
      },
    ];
    agentDeps.runTurn = async (o) => turns.shift()!(o);
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{"data":{}}', { status: 200 }));
    mount();
    type(await screen.findByLabelText('Ask the agent...'), 'how is my week');
    fireEvent.click(button('Send'));
    await screen.findByText('Your week looks light.');
    type(composer(), 'move the dentist');
    fireEvent.click(button('Send'));
    // The chat gives way to the key card, which says why.
    await screen.findByRole('heading', { name: 'Connect OpenRouter' });
    expect(screen.getByRole('alert').textContent).toContain('The API key was rejected. Enter it again.');
    type(screen.getByLabelText('OpenRouter API key'), 'sk-or-new');
    fireEvent.click(button('Save key'));
    await screen.findByLabelText('Ask the agent...');
    expect(screen.queryByRole('alert')).toBeNull();

    type(composer(), 'plan my day');
    fireEvent.click(button('Send'));
    await screen.findByText('Half a plan');
    await waitFor(() => expect(store().status).toBe('idle'));
    const answers = Array.from(document.querySelectorAll('[data-chat-item="assistant"]'));
    expect(answers.map((a) => [a.textContent, a.hasAttribute('data-cut-off')])).toEqual([
      [expect.stringContaining('Your week looks light.'), false],
      [expect.stringContaining('Cut off'), true],
      [expect.stringContaining('Cut off'), true],
    ]);
    expect(answers[1].textContent).toContain('Moving the dentist to');
    // Copy and Report only under the finished answer.
    expect(screen.getAllByRole('button', { name: 'Copy answer' })).toHaveLength(1);
    expect(screen.getAllByRole('button', { name: 'Report this answer' })).toHaveLength(1);
    // What is stored is what the model sees next time: the cut-off text is in neither.
    const stored = await loadMessages(store().conversationId!);
    expect(stored.filter((m) => m.role === 'assistant').map((m) => m.content)).toEqual(['Your week looks light.']);
    const id = store().conversationId!;
    store().newConversation();
    await store().openConversation(id);
    await waitFor(() => expect(document.querySelectorAll('[data-chat-item="assistant"]')).toHaveLength(1));
  });

  it('deleting the open conversation from the list empties the chat', async () => {
    agentDeps.runTurn = script(['One.']);
    mount();
    type(await screen.findByLabelText('Ask the agent...'), 'first chat');
    fireEvent.click(button('Send'));
    await screen.findByText('One.');
    fireEvent.click(button('Conversations'));
    const row = await screen.findByRole('button', { name: 'Delete conversation: first chat' });
    await act(async () => {
      fireEvent.click(row);
    });
    await waitFor(() => expect(store().messages).toHaveLength(0));
    expect(screen.getByText('Ask the agent anything')).toBeTruthy();
    expect(screen.getByText('No conversations yet.')).toBeTruthy();
  });
});
