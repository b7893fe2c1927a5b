// The root layout's one question per page load: does this start open the welcome?
import { hasDom, readLocal } from '@/platform/env';
import { getOnboardingSeen } from '@/platform/prefs';
import { shouldShowWelcome } from '@/rules/welcome';

/** The public account-deletion page opens straight, whoever visits it. */
export const WELCOME_FREE_ROUTES = ['/delete-account'];

/** Set by end-to-end rounds that look at the welcome itself; the others, driven by automation, start without it. */
export const AUTOMATION_WELCOME_KEY = 'tallowind-automation-welcome';

const automated = () => hasDom && typeof navigator !== 'undefined' && navigator.webdriver === true && readLocal(AUTOMATION_WELCOME_KEY) !== '1';

export function welcomeOnStart(p: { path: string; goalCount: number; taskCount: number }): boolean {
  if (WELCOME_FREE_ROUTES.includes(p.path.replace(/\/+$/, '') || '/')) return false;
  if (automated()) return false;
  return shouldShowWelcome({ seen: getOnboardingSeen(), goalCount: p.goalCount, taskCount: p.taskCount });
}
