// Call-through to the guided tour's store (onboarding issue): the reset ends a running tour.
let endTour: () => void = () => {};
export function provideTourEnd(fn: () => void) {
  endTour = fn;
}
export const endGuidedTour = () => endTour();
