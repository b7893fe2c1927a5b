// The full ordered tool table sent to the model: reads, writes that run at once, writes that ask first,
// then the two tools that touch no user data.
import { askUserTool, navigateTool, type AgentTool } from '../tools';
import { READ_TOOLS } from './read';
import { SAFE_WRITE_TOOLS } from './write';
import { CONFIRM_WRITE_TOOLS } from './confirm';

export { READ_TOOLS, SAFE_WRITE_TOOLS, CONFIRM_WRITE_TOOLS };
export { DEFAULT_LIMIT, MAX_LIMIT, MAX_RANGE_DAYS } from './read';
export { setToolStore } from './common';

export const ALL_TOOLS: readonly AgentTool[] = [...READ_TOOLS, ...SAFE_WRITE_TOOLS, ...CONFIRM_WRITE_TOOLS, navigateTool, askUserTool];
