// The keyboard focus ring over a lived-in profile in the dark palette: every Tab stop of every route at desktop and
// phone width shows its whole ring, inside its own box, standing 3:1 off what it is drawn on.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sweepRings } from './focus-sweep.mjs';

test('every Tab stop on every route shows a whole ring at 3:1, dark palette (1440 and 390 px)', async () => {
  const { found, stops, shot } = await sweepRings('dark');
  for (const f of found) console.log(f);
  console.log(`${stops} stops, ${shot} looks shot`);
  assert.ok(stops > 500, `only ${stops} stops were reached`);
  assert.deepEqual(found, [], found.join('\n'));
});
