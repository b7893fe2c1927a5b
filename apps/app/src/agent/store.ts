// The assistant's store: the visible chat of the open conversation, the key and model state and the
// conversation list. One tool-loop run per user message; every message is written to the
// conversation tables in arrival order; failures become localised texts.
import { create } from 'zustand';
import { t } from '@/i18n';
import { uid } from '@/rules';
import type { AppState } from '@/store/types';
import { useAppStore } from '@/store';
import { selectQuestsWithProgress } from '@/store/quests';
import { onAgentTablesCleared } from '@/store/db';
import { checkKey, fetchModels, pickDefault, type KeyCheck, type ModelInfo, type RunTurnOptions } from './client';
import {
  appendMessage, createConversation, deleteConversation, listConversations, loadMessages, titleFrom,
  type ConversationSummary,
} from './conversations';
import { AgentError } from './errors';
import { clearApiKey, getApiKey, getModel, setApiKey, setModel } from './keys';
import { runAgent, type AgentEvent, type ConfirmRequest } from './loop';
import { systemPrompt } from './prompt';
import { buildSnapshot } from './snapshot';
import { STORE_TEXT, type StoreTexts } from './store-texts';
import type { ChatMessage, TurnResult } from './stream';
import { toChoices, ASK_USER, type AgentTool, type Choices } from './tools';
import { ALL_TOOLS } from './tools/index';
import { DEFAULT_MODEL } from './client';

export interface ChatItem {
  id: string;
  role: 'user' | 'assistant' | 'tool';
  text: string;
  toolName?: string;
  toolOk?: boolean;
  toolArgs?: string;
  choices?: Choices;
  /** Text streamed before the turn failed or was stopped: never stored, so the model never sees it. */
  cutOff?: boolean;
}

export type AgentStatus = 'idle' | 'streaming' | 'awaiting-confirm';
export type KeyState = 'unknown' | 'present' | 'missing';
/** The last key test: `unreachable` when the service could not be reached, `failed` for its other failures. */
export type KeyTestState = 'idle' | 'checking' | 'rejected' | 'unreachable' | 'failed';
export type ModelsState = 'idle' | 'loading' | 'loaded' | 'error';

export interface AgentState {
  status: AgentStatus;
  keyState: KeyState;
  model: string;
  conversationId: string | null;
  conversations: ConversationSummary[];
  messages: ChatItem[];
  pending: ConfirmRequest | null;
  /** One localised failure text for under the messages (with the service's own words when it gave some). */
  error: string | null;
  /** A localised note while older messages of the open conversation are left out of requests. */
  historyNote: string | null;
  keyTest: KeyTestState;
  models: ModelInfo[];
  modelsState: ModelsState;
}

export interface AgentActions {
  init(): Promise<void>;
  send(text: string, timeFormat?: '24h' | '12h'): Promise<void>;
  /** Sends an option of the newest question as the user's next message. */
  answerChoice(itemId: string, option: string, timeFormat?: '24h' | '12h'): Promise<void>;
  approve(): void;
  reject(): void;
  stop(): void;
  openConversation(id: string): Promise<void>;
  newConversation(): void;
  removeConversation(id: string): Promise<void>;
  saveKey(key: string): Promise<void>;
  forgetKey(): Promise<void>;
  /** Tests the key with the service and stores it when accepted; the outcome is also in `keyTest`. */
  testAndSaveKey(key: string): Promise<KeyCheck>;
  clearKeyTest(): void;
  chooseModel(model: string): Promise<void>;
  /** Loads the model list (once unless forced); picks the default when the current model is not listed. */
  loadModels(force?: boolean): Promise<void>;
}

export type AgentStore = AgentState & AgentActions;

/** What the store runs with; tests replace parts of it. */
export const agentDeps: {
  tools: readonly AgentTool[];
  runTurn?: (opts: RunTurnOptions) => Promise<TurnResult>;
  appState: () => AppState;
  now: () => Date;
} = {
  tools: ALL_TOOLS,
  appState: () => useAppStore.getState(),
  now: () => new Date(),
};

/** The tool list the loop offers the model. */
export function setAgentTools(tools: readonly AgentTool[]): void {
  agentDeps.tools = tools;
}

const initialState = (): AgentState => ({
  status: 'idle',
  keyState: 'unknown',
  model: DEFAULT_MODEL,
  conversationId: null,
  conversations: [],
  messages: [],
  pending: null,
  error: null,
  historyNote: null,
  keyTest: 'idle',
  models: [],
  modelsState: 'idle',
});

const texts = (): StoreTexts => t(STORE_TEXT, agentDeps.appState().locale);
const fill = (text: string, values: Record<string, string | number>) =>
  text.replace(/\{(\w+)\}/g, (m, k: string) => (k in values ? String(values[k]) : m));

// Messages the client writes itself; anything else in an AgentError came from the service.
const OWN_MESSAGE = /^(cancelled|Could not reach OpenRouter|The connection dropped mid-answer|OpenRouter returned (an empty stream|an unreadable model list|\d+)|The model returned an unparsed tool call)$/;

/** The localised text of a failure, followed by the service's own words where it sent some. */
export function errorText(e: unknown, tx: StoreTexts = texts()): string | null {
  if (!(e instanceof AgentError)) return tx.generic;
  const base = {
    auth: tx.auth,
    credit: tx.credit,
    rate_limit: e.retryAfterMs != null ? fill(tx.rateLimitFor, { seconds: Math.ceil(e.retryAfterMs / 1000) }) : tx.rateLimit,
    network: tx.network,
    server: tx.server,
    malformed: tx.malformed,
    model: tx.model,
    data_policy: tx.dataPolicy,
    aborted: null,
  }[e.kind];
  if (base == null) return null;
  const own = e.message.trim();
  return own && !OWN_MESSAGE.test(own) ? `${base} ${fill(tx.serviceSaid, { message: own.slice(0, 300) })}` : base;
}

/** The visible list of a stored history; every item gets a new id. */
export function itemsFromHistory(history: readonly ChatMessage[]): ChatItem[] {
  const calls = new Map<string, { name: string; args: string }>();
  for (const m of history) for (const c of m.tool_calls ?? []) calls.set(c.id, { name: c.function.name, args: c.function.arguments });
  const items: ChatItem[] = [];
  for (const m of history) {
    if (m.role === 'system') continue;
    const item: ChatItem = { id: uid(), role: m.role, text: m.content ?? '' };
    if (m.role === 'tool') {
      const call = m.tool_call_id ? calls.get(m.tool_call_id) : undefined;
      if (call) {
        let ok = false;
        try {
          ok = (JSON.parse(m.content ?? '') as { ok?: unknown } | null)?.ok === true;
        } catch {
          // not JSON: a failure
        }
        item.toolName = call.name;
        item.toolOk = ok;
        item.toolArgs = call.args;
        if (ok && call.name === ASK_USER) {
          let parsed: unknown = null;
          try {
            parsed = JSON.parse(call.args);
          } catch {
            // unreadable arguments show no choices
          }
          const choices = toChoices(parsed);
          if (choices) item.choices = choices;
        }
      }
    }
    items.push(item);
  }
  return items;
}

export function isThinking(status: AgentStatus, messages: readonly ChatItem[]): boolean {
  if (status !== 'streaming') return false;
  const last = messages[messages.length - 1];
  return !(last && last.role === 'assistant' && last.text.trim() !== '');
}

export function isChoiceActive(messages: readonly ChatItem[], id: string, status: AgentStatus): boolean {
  if (status !== 'idle') return false;
  const at = messages.findIndex((m) => m.id === id);
  if (at === -1) return false;
  for (let i = at + 1; i < messages.length; i++) if (messages[i].role !== 'tool' || messages[i].choices) return false;
  return true;
}

// Module-wide: the pending confirmation's resolver, the running request's abort controller, and a
// generation that a data reset moves on, so a run started before it changes nothing after it.
let resolveConfirm: ((yes: boolean) => void) | null = null;
let controller: AbortController | null = null;
let generation = 0;

async function switchModel(): Promise<string | null> {
  try {
    const [key, current] = await Promise.all([getApiKey(), getModel()]);
    if (!key) return null;
    const pick = pickDefault(await fetchModels(key));
    if (!pick || pick === current) return null;
    await setModel(pick);
    return pick;
  } catch {
    return null;
  }
}

export const useAgentStore = create<AgentStore>()((set, get) => {
  const answer = (yes: boolean) => {
    if (get().status !== 'awaiting-confirm' || !resolveConfirm) return;
    const r = resolveConfirm;
    resolveConfirm = null;
    set({ pending: null, status: 'streaming' });
    r(yes);
  };

  const reloadConversations = async (gen: number) => {
    try {
      const conversations = await listConversations();
      if (gen === generation) set({ conversations });
    } catch (e) {
      console.warn('agent store: failed to list conversations', e);
    }
  };

  return {
    ...initialState(),

    async init() {
      const gen = generation;
      const [key, model, conversations] = await Promise.all([getApiKey(), getModel(), listConversations()]);
      if (gen !== generation) return;
      set({ keyState: key ? 'present' : 'missing', model, conversations });
    },

    async send(text, timeFormat = '24h') {
      if (get().status !== 'idle' || !text.trim()) return;
      const gen = generation;
      const live = () => gen === generation;
      set({ status: 'streaming', error: null });
      let chain: Promise<void> = Promise.resolve();
      let failure: unknown = null;
      let streamingId: string | null = null;
      try {
        const apiKey = await getApiKey();
        if (!apiKey) {
          if (live()) set({ error: texts().noKey });
          return;
        }
        const model = await getModel();
        let conversationId = get().conversationId;
        if (!conversationId) {
          conversationId = await createConversation(titleFrom(text));
          if (!live()) return;
          set({ conversationId });
          await reloadConversations(gen);
        }
        const app = agentDeps.appState();
        const now = agentDeps.now();
        const snapshot = buildSnapshot({
          now, locale: app.locale, timeFormat, settings: app.settings, tasks: app.tasks, goals: app.goals,
          plans: app.plans, stages: app.stages, habits: app.habits, blocks: app.blocks,
          quests: selectQuestsWithProgress(app, now), ledger: app.ledger,
        });
        const history = await loadMessages(conversationId);
        const user: ChatMessage = { role: 'user', content: text };
        const request: ChatMessage[] = [{ role: 'system', content: systemPrompt(snapshot) }, ...history, user];
        await appendMessage(conversationId, user);
        if (!live()) return;
        set((s) => ({ messages: [...s.messages, { id: uid(), role: 'user', text }] }));
        controller = new AbortController();
        const id = conversationId;
        const persist = (m: ChatMessage) => {
          chain = chain.then(() => (live() ? appendMessage(id, m) : undefined)).catch((e) => {
            console.warn('agent store: failed to persist message', e);
          });
        };
        let lastTool: { name: string; ok: boolean; args: string } | null = null;
        const onEvent = (e: AgentEvent) => {
          if (!live()) return;
          switch (e.type) {
            case 'tool': {
              let args = '';
              try {
                args = JSON.stringify(e.args) ?? '';
              } catch {
                // arguments that cannot be written stay empty
              }
              lastTool = { name: e.name, ok: e.result.ok, args };
              return;
            }
            case 'text':
              if (streamingId) {
                const sid = streamingId;
                set((s) => ({ messages: s.messages.map((m) => (m.id === sid ? { ...m, text: m.text + e.delta } : m)) }));
              } else {
                const item: ChatItem = { id: uid(), role: 'assistant', text: e.delta };
                streamingId = item.id;
                set((s) => ({ messages: [...s.messages, item] }));
              }
              return;
            case 'discard': {
              const sid = streamingId;
              streamingId = null;
              if (sid) set((s) => ({ messages: s.messages.filter((m) => m.id !== sid) }));
              return;
            }
            case 'limit':
              set({ error: texts().limit });
              return;
            case 'trimmed':
              set({ historyNote: e.dropped > 0 ? fill(texts().trimmed, { count: e.dropped }) : null });
              return;
            case 'message': {
              const m = e.message;
              if (m.role === 'assistant' && streamingId) {
                const sid = streamingId;
                streamingId = null;
                set((s) => ({ messages: s.messages.map((x) => (x.id === sid ? { ...x, text: m.content ?? '' } : x)) }));
              } else if (m.role !== 'system') {
                const item: ChatItem = { id: uid(), role: m.role, text: m.content ?? '' };
                if (m.role === 'tool' && lastTool) {
                  item.toolName = lastTool.name;
                  item.toolOk = lastTool.ok;
                  item.toolArgs = lastTool.args;
                  if (lastTool.ok && lastTool.name === ASK_USER) {
                    const choices = toChoices(safeParse(lastTool.args));
                    if (choices) item.choices = choices;
                  }
                  lastTool = null;
                }
                set((s) => ({ messages: [...s.messages, item] }));
              }
              persist(m);
              return;
            }
          }
        };
        await runAgent(request, {
          apiKey, model, tools: agentDeps.tools, signal: controller.signal, runTurn: agentDeps.runTurn,
          onEvent,
          confirm: (req) =>
            new Promise<boolean>((resolve) => {
              if (!live()) return resolve(false);
              resolveConfirm = resolve;
              set({ status: 'awaiting-confirm', pending: req });
            }),
        });
      } catch (e) {
        if (!live()) return;
        if (!(e instanceof AgentError)) {
          set({ error: texts().generic });
          failure = e;
        } else if (e.kind === 'aborted') {
          set({ error: null });
        } else if (e.kind === 'model') {
          const pick = await switchModel();
          if (pick && live()) set({ model: pick, error: fill(texts().modelSwitched, { model: pick }) });
          else if (live()) set({ error: errorText(e) });
        } else {
          set({ error: errorText(e), ...(e.kind === 'auth' ? { keyState: 'missing' as const } : {}) });
        }
      } finally {
        // An answer still streaming when the run ended was never completed nor stored.
        const cut = streamingId;
        if (cut && live()) set((s) => ({ messages: s.messages.map((m) => (m.id === cut ? { ...m, cutOff: true } : m)) }));
        await chain;
        if (live()) {
          controller = null;
          resolveConfirm = null;
          set({ status: 'idle', pending: null });
          await reloadConversations(gen);
        }
      }
      if (failure) throw failure;
    },

    async answerChoice(itemId, option, timeFormat) {
      if (!isChoiceActive(get().messages, itemId, get().status)) return;
      await get().send(option, timeFormat);
    },

    approve: () => answer(true),
    reject: () => answer(false),

    stop() {
      controller?.abort();
      answer(false);
    },

    async openConversation(id) {
      if (get().status !== 'idle') return;
      const gen = generation;
      const history = await loadMessages(id);
      if (get().status !== 'idle' || gen !== generation) return;
      set({ conversationId: id, messages: itemsFromHistory(history), pending: null, error: null, historyNote: null });
    },

    newConversation() {
      if (get().status !== 'idle') return;
      set({ conversationId: null, messages: [], pending: null, error: null, historyNote: null });
    },

    async removeConversation(id) {
      if (get().status !== 'idle') return;
      const gen = generation;
      await deleteConversation(id);
      if (gen !== generation) return;
      if (get().conversationId === id) set({ conversationId: null, messages: [], historyNote: null });
      await reloadConversations(gen);
    },

    async saveKey(key) {
      await setApiKey(key.trim());
      set({ keyState: 'present', error: null, keyTest: 'idle' });
    },

    async forgetKey() {
      await clearApiKey();
      set({ keyState: 'missing', error: null });
    },

    async testAndSaveKey(key) {
      const trimmed = key.trim();
      if (!trimmed || get().keyTest === 'checking') return 'failed';
      set({ keyTest: 'checking' });
      const outcome = await checkKey(trimmed);
      if (outcome === 'accepted') await get().saveKey(trimmed);
      else set({ keyTest: outcome });
      return outcome;
    },

    clearKeyTest() {
      if (get().keyTest !== 'checking') set({ keyTest: 'idle' });
    },

    async chooseModel(model) {
      await setModel(model);
      set({ model });
    },

    async loadModels(force = false) {
      const s = get().modelsState;
      if (s === 'loading' || (s === 'loaded' && !force)) return;
      set({ modelsState: 'loading' });
      try {
        const key = await getApiKey();
        if (!key) throw new Error('no key');
        const models = await fetchModels(key);
        set({ models, modelsState: 'loaded' });
        const usable = models.filter((m) => m.supportsTools);
        if (usable.length && !usable.some((m) => m.id === get().model)) {
          const pick = pickDefault(usable);
          if (pick) await get().chooseModel(pick);
        }
      } catch {
        set({ modelsState: 'error' });
      }
    },
  };
});

const safeParse = (text: string): unknown => {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
};

/**
 * Forgets everything the store holds of the assistant's tables, which were just emptied (a data
 * reset, or a sign-in applying the device's data choice): a running turn is stopped and writes
 * nothing more, and the key is missing until entered again.
 */
export function resetAgentStore(): void {
  generation++;
  controller?.abort();
  controller = null;
  const r = resolveConfirm;
  resolveConfirm = null;
  r?.(false);
  useAgentStore.setState({ ...initialState(), keyState: 'missing' });
}

onAgentTablesCleared(resetAgentStore);
