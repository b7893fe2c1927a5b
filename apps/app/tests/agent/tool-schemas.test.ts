// The function list sent to the chat service, byte for byte: the fixture was written from the tool table
// before its schemas became typed, so any change to what the model is told shows up here.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { expect, it } from 'vitest';
import { toOpenRouterTools } from '@/agent/tools';
import { ALL_TOOLS } from '@/agent/tools/index';

const FIXTURE = path.join(__dirname, 'tool-schemas.json');

it('emits the same JSON Schema for every tool', () => {
  const now = `${JSON.stringify(toOpenRouterTools(ALL_TOOLS), null, 2)}\n`;
  if (process.env.WRITE_TOOL_SCHEMAS) writeFileSync(FIXTURE, now);
  expect(now).toBe(readFileSync(FIXTURE, 'utf8'));
});
