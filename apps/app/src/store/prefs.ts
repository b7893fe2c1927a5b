// The device-local preferences the store touches (owned by the database layer's preference module).
export { clearOnboardingFlags, getStoredLocale, setStoredLocale } from '@/platform/prefs';
