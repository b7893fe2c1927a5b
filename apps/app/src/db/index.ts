export { getDb, initDb, type Db } from './client';
export { onDatabaseFailure, databaseFailure, type DatabaseFailure } from './failure';
export * from './persist';
export * from './storage-guards';
export { DbQueryError } from './errors';
