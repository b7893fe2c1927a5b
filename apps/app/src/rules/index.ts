// The game rules: pure functions over the store's records. Nothing here reads storage; the
// clock is read only where a time argument is left out.
export * from './types';
export * from './math';
export * from './dates';
export * from './time-of-day';
export * from './date-format';
export * from './typed-dates';
export * from './plural';
export * from './ids';
export * from './settings';
export * from './difficulty';
export * from './spheres';
export * from './ledger';
export * from './levels';
export * from './progress';
export * from './pauses';
export * from './deletion';
export * from './habits';
export * from './rest';
export * from './recurrence';
export * from './block-recurrence';
export * from './welcome';
