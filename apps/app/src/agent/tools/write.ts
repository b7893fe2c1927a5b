import type { AgentTool } from '../tools';

export const SAFE_WRITE_TOOLS: readonly AgentTool[] = [];
