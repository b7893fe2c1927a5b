export const usePathname = () => (window as unknown as { __path?: string }).__path ?? '/stats';
export const useLocalSearchParams = () => ({});
export const useRouter = () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false });
