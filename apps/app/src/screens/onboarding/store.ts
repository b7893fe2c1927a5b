// Whether the first-run welcome or the tour's start prompt is shown. Closing the welcome, by any way
// out, marks it seen on this device and hands over to the tour's start prompt.
import { create } from 'zustand';
import { setOnboardingSeen } from '@/platform/prefs';
import { closeTourStart, endTour, openTourStart } from '@/tour/start';

export interface OnboardingState {
  welcomeOpen: boolean;
  tourStartOpen: boolean;
  openWelcome(): void;
  closeWelcome(): void;
  openTourStart(): void;
  closeTourStart(): void;
}

export const useOnboardingStore = create<OnboardingState>()((set) => ({
  welcomeOpen: false,
  tourStartOpen: false,
  openWelcome() {
    // No tour step shows under the welcome.
    endTour();
    set({ welcomeOpen: true });
  },
  closeWelcome() {
    setOnboardingSeen(true);
    set({ welcomeOpen: false, tourStartOpen: true });
    openTourStart();
  },
  openTourStart() {
    set({ tourStartOpen: true });
    openTourStart();
  },
  closeTourStart() {
    set({ tourStartOpen: false });
    closeTourStart();
  },
}));
