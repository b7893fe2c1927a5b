export const dbErrorOf = () => ({ dbError: 'unknown', dbErrorDetail: null });
export const startStore = () => Promise.resolve();
