// The root layout's automatic update checks.
export { useUpdateChecks } from '@/update/checks';
