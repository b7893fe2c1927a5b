export * from './store';
export { createPlatformAdapter, desktopUpdateAdapter, updatesSupported } from './adapter';
export { useUpdateChecks } from './checks';
export { cardContent, installingLabel, type UpdateCard } from './texts';
