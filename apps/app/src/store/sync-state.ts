// The sync state accessors the store needs, from the sync module that owns `sync_state`.
export { getReconciledOnce, clearSyncState, clearAgentTables } from '@/sync/state';
