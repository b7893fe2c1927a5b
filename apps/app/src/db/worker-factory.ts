// Starts the database worker. Metro bundles the worker from this exact expression.
export const createDbWorker = (): Worker => new Worker(new URL('./worker', window.location.href));
