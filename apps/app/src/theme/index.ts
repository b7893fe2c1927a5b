export * from './palettes';
export * from './tokens';
export * from './fonts';
export * from './cssVars';
export * from './motion';
export * from './layout';
export { prefersReducedMotion, REDUCED_MOTION_QUERY, subscribeSystemDark, systemIsDark } from './env';
