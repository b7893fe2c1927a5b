export const usePathname = () => location.pathname;
export const useLocalSearchParams = () => ({});
