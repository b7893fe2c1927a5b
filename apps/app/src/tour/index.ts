// The guided tour's public face: its store, how to start and end it, and its texts.
export { SECTIONS, tourSections, snapshotOf, type TourSection, type TourRun, type TourStep, type Shell } from './engine';
export { STEPS } from './steps';
export { TOUR_KEY, useTourStore, useTourStepId, useTourCaptured } from './store';
export { startTour, endTour, openTourStart, closeTourStart, useTourStartStore, currentSnapshot, currentShell } from './start';
export { TOUR_COPY, TOUR_UI } from './texts';
export { TourStart } from './TourStart';
