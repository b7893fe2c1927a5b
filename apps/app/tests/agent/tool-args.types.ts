// Compile-time checks of the tool builders, run by the type check (never executed): a tool's `run` gets
// the arguments its schema accepts, and a schema that does not fit the store action it feeds is an error.
import { tool, object, title, oneOf, idArg, whole, list, st } from '@/agent/tools/common';
import { ok } from '@/agent/tools';

export const fits = tool({
  name: 'fits',
  description: '',
  schema: object({ title: title(), difficulty: oneOf(['easy', 'hard']), tags: list(idArg()), n: whole(0, 9) }, ['title']),
  risk: 'safe',
  run: (a) => {
    const t: string = a.title;
    const d: 'easy' | 'hard' | undefined = a.difficulty;
    const tags: string[] | undefined = a.tags;
    // @ts-expect-error a member the schema does not require may be missing
    const n: number = a.n;
    return ok([st().addTask(a), t, d, tags, n]);
  },
});

export const optionalTitle = tool({
  name: 'optional_title',
  description: '',
  schema: object({ title: title() }),
  risk: 'safe',
  // @ts-expect-error the store needs a title and the schema does not require one
  run: (a) => ok(st().addTask(a)),
});

export const renamed = tool({
  name: 'renamed',
  description: '',
  schema: object({ name: title(), primarySphereId: idArg() }, ['name', 'primarySphereId']),
  risk: 'safe',
  // @ts-expect-error a goal has a title, not a name
  run: (a) => ok(st().addGoal(a)),
});

export const wrongEnum = tool({
  name: 'wrong_enum',
  description: '',
  schema: object({ title: title(), category: oneOf(['bonus', 'treat']) }, ['title', 'category']),
  risk: 'safe',
  // @ts-expect-error 'treat' is not a reward category
  run: (a) => ok(st().addReward(a)),
});

export const unknownRequired = tool({
  name: 'unknown_required',
  description: '',
  // @ts-expect-error a required member must be declared
  schema: object({ title: title() }, ['tilte']),
  risk: 'safe',
  run: () => ok(null),
});
