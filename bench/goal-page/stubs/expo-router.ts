export const usePathname = () => '/goals/g1';
export const useLocalSearchParams = () => ({ id: 'g1' });
export const useRouter = () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false });
