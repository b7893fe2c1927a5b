// Starting the tour from anywhere: the start dialog's open flag, and a start over every section from a
// given one (the guide's topics, the first-steps card).
import { create } from 'zustand';
import { Dimensions } from 'react-native';
import { hasDom } from '@/platform/env';
import { useAppStore } from '@/store';
import { tierForWidth } from '@/theme';
import { snapshotOf, tourSections, type Shell, type TourSection } from './engine';
import { STEPS } from './steps';
import { useTourStore } from './store';

interface TourStartState {
  open: boolean;
}
/** Whether the tour start dialog is open. */
export const useTourStartStore = create<TourStartState>()(() => ({ open: false }));
export const openTourStart = () => useTourStartStore.setState({ open: true });
export const closeTourStart = () => useTourStartStore.setState({ open: false });

export const currentSnapshot = () => snapshotOf(useAppStore.getState());

/** The shell kind outside a component: the same rule as `useShell`. */
export function currentShell(): Shell {
  return hasDom && tierForWidth(Dimensions.get('window').width) !== 'mobile' ? 'desktop' : 'mobile';
}

/** Starts a run of the given sections followed by the closing step (all sections by default). */
export function startTour(sections: readonly TourSection[] = tourSections(STEPS), startSection?: TourSection, shell: Shell = currentShell()) {
  const chosen = [...sections.filter((s) => s !== 'finish'), 'finish' as const];
  useTourStore.getState().start(chosen, currentSnapshot(), shell, startSection);
}

/** Ends any run, paused or running (the welcome flow opening, the store's reset). */
export const endTour = () => useTourStore.getState().end();
