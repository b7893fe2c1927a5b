// Whether the first-run welcome or the tour's start prompt is shown. Closing the welcome, by any way
// out, marks it seen on this device and hands over to the tour's start prompt.
import { create } from 'zustand';
import { setOnboardingSeen } from '@/platform/prefs';

export interface OnboardingState {
  welcomeOpen: boolean;
  tourStartOpen: boolean;
  openWelcome(): void;
  closeWelcome(): void;
  openTourStart(): void;
  closeTourStart(): void;
}

// The guided tour registers how a running tour ends, so that opening the welcome never shows it underneath.
let endTour: () => void = () => {};
export function onWelcomeOpenEndTour(end: () => void): void {
  endTour = end;
}

export const useOnboardingStore = create<OnboardingState>()((set) => ({
  welcomeOpen: false,
  tourStartOpen: false,
  openWelcome() {
    endTour();
    set({ welcomeOpen: true });
  },
  closeWelcome() {
    setOnboardingSeen(true);
    set({ welcomeOpen: false, tourStartOpen: true });
  },
  openTourStart: () => set({ tourStartOpen: true }),
  closeTourStart: () => set({ tourStartOpen: false }),
}));
