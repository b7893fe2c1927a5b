// The root layout's calendar pulls: nothing at all in a build that cannot link a calendar; elsewhere
// the pulling part is loaded on first render, keeping it out of the first screen's code.
import { lazy, Suspense } from 'react';
import { isGoogleCalendarConfigured } from './config';

const Live = lazy(() => import('./auto-pull-live'));

export function GoogleAutoPull() {
  if (!isGoogleCalendarConfigured()) return null;
  return (
    <Suspense fallback={null}>
      <Live />
    </Suspense>
  );
}
