import type { AgentTool } from '../tools';

export const CONFIRM_WRITE_TOOLS: readonly AgentTool[] = [];
