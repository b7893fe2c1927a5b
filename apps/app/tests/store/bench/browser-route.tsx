// A route that the browser benchmark adds to a throw-away copy of the app: it fills the page's own
// database (the worker's origin-private SQLite) with the large profile and times the store on it.
import { useEffect, useState } from 'react';
import { Text } from 'react-native';
import { getBackend, initDb } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
import { fillLargeProfile, median, PROFILE_TABLES, timeHydration } from './profile';

const RUNS = 7;
// The runner starts chromium with --expose-gc, so neither side pays for the other's garbage.
const gc = (globalThis as { gc?: () => void }).gc;

async function run(say: (t: string) => void): Promise<string> {
  const scale = Number(new URLSearchParams(window.location.search).get('scale') ?? '1') || 1;
  await initDb();
  // One transaction: the worker's database would otherwise make every insert statement durable alone.
  await getBackend().query('begin', [], 'run');
  await fillLargeProfile(scale, (t) => say(`running: filling ${t}`));
  await getBackend().query('commit', [], 'run');
  say('running: hydrating');
  const store = createAppStore();
  await store.getState().hydrate();
  await flushDb();
  const read = () => Promise.all(PROFILE_TABLES.map((t) => getBackend().query(`select * from "${t}" where deleted_at is null`, [], 'all')));
  const h = await timeHydration(RUNS, read, () => store.getState().hydrate(), flushDb, gc);
  const open = store.getState().tasks.filter((t: { status: string }) => t.status === 'open').slice(0, 101);
  const times: number[] = [];
  for (const t of open) {
    const s = performance.now();
    store.getState().completeTask(t.id);
    times.push(performance.now() - s);
  }
  await flushDb();
  const mem = (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory;
  return [
    `chromium profile scale ${scale}; hydrate (worker database, median of ${RUNS}): ${h.hydrate.toFixed(0)} ms; plain SELECTs: ${h.plain.toFixed(0)} ms; ratio ${h.ratio.toFixed(2)} (goal <= 2)`,
    `chromium completeTask median over ${times.length}: ${median(times).toFixed(3)} ms (goal < 5 ms)`,
    `chromium page heap with two stores: ${mem ? (mem.usedJSHeapSize / 1048576).toFixed(0) : '?'} MiB`,
  ].join('\n');
}

export default function StoreBench() {
  const [text, setText] = useState('running');
  useEffect(() => {
    run(setText).then(setText, (e) => setText(`failed: ${String(e)}`));
  }, []);
  return <Text testID="bench">{text}</Text>;
}
