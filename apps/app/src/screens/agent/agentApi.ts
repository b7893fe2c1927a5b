// What the chat screen reads of the assistant: its store and the stored key, in one place.
export { isChoiceActive, isThinking, useAgentStore, type AgentStatus, type ChatItem, type KeyState } from '@/agent/store';
export type { ConfirmRequest } from '@/agent/loop';
export { getApiKey, maskKey } from '@/agent/keys';
