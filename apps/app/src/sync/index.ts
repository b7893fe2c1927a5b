// The sync module's public face.
export * from './envelope';
export * from './errors';
export * from './kdf';
export {
  ensureDek,
  enablePassphrase,
  disablePassphrase,
  acceptPassphraseDowngrade,
  getWrapMethod,
  recoverFromKeyRotation,
  recoverIfKeyRotated,
  generateDek,
  wrapDek,
  unwrapDek,
  type WrapMethod,
} from './keys';
export * from './state';
export { pushDirtyRows, pullRemoteRows, scrubOldTombstones, sendSyncPing, providePushToken, PUSH_BATCH, PULL_PAGE } from './transfer';
export { useSyncStore, syncNow, startAutoSync, withSyncPaused, clearPushPause, provideAppStore, type SyncStatus } from './engine';
export { useSyncNow, createSyncIndicatorHold, createSyncPressFeedback, SYNC_INDICATOR_HOLD_MS, SYNC_PRESS_MIN_MS, SYNC_CONFIRM_MS } from './button';
export { AUTHORED_TABLES, hasAuthoredLocalData, localRowCounts, remoteRowCount, applyAdoptChoice, type AdoptChoice } from './adopt';
export { resetCloud, finishLocalReset, markAllRowsDirty } from './reset';
export { provideSyncSession, currentUserId, type SyncSession } from './session';
export { provideKeyVault, plainVault, browserVault, type KeyVault } from './key-vault';
export { wireSync, startSyncInApp } from './app';
