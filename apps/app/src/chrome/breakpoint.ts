// Width tiers of the window and the flags screens lay themselves out by.
import { useWindowDimensions } from 'react-native';
import { hasDom } from '@/platform/env';
import { tierForWidth, type Tier } from '@/theme';

export interface BreakpointInfo {
  tier: Tier;
  width: number;
  height: number;
  isNarrow: boolean;
  isTablet: boolean;
  isMobile: boolean;
  isSmallMobile: boolean;
}

export function breakpointFor(width: number, height: number): BreakpointInfo {
  return {
    tier: width <= 0 ? 'mobile' : tierForWidth(width),
    width,
    height,
    isNarrow: width > 0 && width < 1100,
    isTablet: width >= 1100 && width < 1280,
    isMobile: width > 0 && width < 768,
    isSmallMobile: width > 0 && width < 390,
  };
}

export function useBreakpoint(): BreakpointInfo {
  const { width, height } = useWindowDimensions();
  return breakpointFor(width, height);
}

/** The phone layout (top bar and tab bar); also where no page exists to measure. */
export function useIsMobileShell(): boolean {
  return useBreakpoint().tier === 'mobile' || !hasDom;
}
