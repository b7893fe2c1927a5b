export * from './errors';
export * from './stream';
export * from './client';
export * from './tools';
