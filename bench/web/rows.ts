// Ledger-sized rows: every column of a ledger entry filled as the store fills it.
export function ledgerRow(i: number) {
  const t = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
  return {
    id: `led-${i.toString(36).padStart(8, '0')}-${(i * 7919).toString(36)}`,
    occurredAt: t,
    sourceType: i % 3 === 0 ? 'task' : i % 3 === 1 ? 'habit' : 'quest',
    sourceId: `src-${(i % 997).toString(36)}-0a1b2c3d-4e5f-6789`,
    xpDelta: 10 + (i % 40),
    coinDelta: i % 5,
    status: i % 10 === 0 ? 'held' : 'paid',
    releaseOf: null,
    sphereId: `sphere-${i % 6}`,
    goalId: i % 4 === 0 ? `goal-${i % 50}` : null,
    note: i % 8 === 0 ? 'completed on time' : null,
    updatedAt: t,
    dirty: true,
  };
}
export const SEED = 40_000;
export const UPSERTS = 10_000;
