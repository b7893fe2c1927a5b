// The axe run over a lived-in profile in Russian, in a file of its own so that it runs beside the English one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { auditWithData } from './a11y-audit.mjs';

test('axe finds nothing serious with data on every route and layer (ru)', async () => {
  const found = await auditWithData('ru');
  for (const f of found) console.log(f);
  assert.deepEqual(found, []);
});
