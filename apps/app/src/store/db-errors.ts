// The database layer's failure types and its failure signal, as the store uses them.
export { errorDetail, WebStorageUnavailableError } from '@/db/storage-guards';
export { onDatabaseFailure } from '@/db/failure';
