// Every target a tour step names is registered by code the step's route loads: walks each step's
// route file (and the root layout around every route) through its imports and looks for the target.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { routeFileOf } from '@/chrome/routeFile';
import { STEPS } from '@/tour/steps';

const APP = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SRC = join(APP, 'src');
const ROUTES = join(APP, 'app');

// The route files as the router's context names them (./tasks/[id].tsx), and the one that serves a path.
const routeKeys = (readdirSync(ROUTES, { recursive: true }) as string[]).filter((f) => /\.tsx?$/.test(f)).map((f) => `./${f.split(sep).join('/')}`);
function routeFile(path: string): string | null {
  const key = routeFileOf(path, routeKeys);
  return key ? join(ROUTES, key) : null;
}

function resolveImport(from: string, spec: string): string | null {
  const base = spec.startsWith('@/') ? join(SRC, spec.slice(2)) : spec.startsWith('.') ? resolve(dirname(from), spec) : null;
  if (!base) return null;
  for (const cand of [base, `${base}.tsx`, `${base}.ts`, `${base}.web.tsx`, `${base}.web.ts`, join(base, 'index.ts'), join(base, 'index.tsx')]) {
    if (existsSync(cand) && /\.tsx?$/.test(cand)) return cand;
  }
  return null;
}

const IMPORT = /(?:import|export)\s[^'"]*?from\s*['"]([^'"]+)['"]|import\(\s*['"]([^'"]+)['"]\s*\)/g;
// The ways a screen names a target: the hook, the view, or a prop handed to a component that does.
const TARGET = /useCoachTarget(?:<[^>]*>)?\(\s*['"]([\w.]+)['"]|\btarget="([\w.]+)"|\bcoach(?:=|:\s*)['"]([\w.]+)['"]/g;

const cache = new Map<string, { imports: string[]; targets: string[] }>();
function scan(file: string) {
  let hit = cache.get(file);
  if (!hit) {
    const text = readFileSync(file, 'utf8');
    const imports = [...text.matchAll(IMPORT)].map((m) => resolveImport(file, m[1] ?? m[2])).filter((f): f is string => !!f);
    const targets = [...text.matchAll(TARGET)].map((m) => m[1] ?? m[2] ?? m[3]);
    hit = { imports, targets };
    cache.set(file, hit);
  }
  return hit;
}

function targetsReachable(roots: string[]): Set<string> {
  const seen = new Set<string>();
  const out = new Set<string>();
  const todo = [...roots];
  while (todo.length) {
    const f = todo.pop()!;
    if (seen.has(f)) continue;
    seen.add(f);
    const { imports, targets } = scan(f);
    targets.forEach((t) => out.add(t));
    todo.push(...imports);
  }
  return out;
}

/** A route still showing the placeholder screen registers nothing yet; its steps wait for the screen. */
const placeholder = (file: string) => /ScreenPlaceholder/.test(readFileSync(file, 'utf8'));

const ALL_IDS = { taskId: 'x', goalId: 'x', habitId: 'x', blockId: 'x', rewardId: 'x' };

describe('tour targets', () => {
  it('every target a step points at or keeps clear is registered on its route', () => {
    const missing: string[] = [];
    const pending: string[] = [];
    for (const step of STEPS) {
      for (const target of [step.target, ...(step.keepClear ?? [])]) {
        if (!target) continue;
        const paths = new Set((['desktop', 'mobile'] as const).map((s) => step.route(ALL_IDS, s)).filter((p) => p !== null));
        for (const p of paths) {
          const file = routeFile(p);
          if (!file) {
            missing.push(`${step.id}: no route file for ${p}`);
            continue;
          }
          if (targetsReachable([file, join(ROUTES, '_layout.tsx')]).has(target)) continue;
          (placeholder(file) ? pending : missing).push(`${step.id}: ${target} on ${p}`);
        }
      }
    }
    expect(missing).toEqual([]);
    // Known pending: only the assistant's route may still be a placeholder.
    expect(pending.filter((p) => !p.startsWith('agent.'))).toEqual([]);
  });

  it('the walk finds a target only where it is registered', () => {
    // Guards the scan itself: a route that does not load the task form does not see its targets.
    expect(targetsReachable([routeFile('/stats')!]).has('taskForm.title')).toBe(false);
    expect(targetsReachable([routeFile('/tasks/new')!]).has('taskForm.title')).toBe(true);
  });
});
