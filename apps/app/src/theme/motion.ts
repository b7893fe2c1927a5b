// Motion tokens: every duration and spring of the interface comes from here.

export const Duration = Object.freeze({ fast: 120, base: 180, slow: 260 });

export interface SpringConfig {
  damping: number;
  stiffness: number;
  mass: number;
}
export const Spring = Object.freeze({
  press: { damping: 16, stiffness: 320, mass: 0.5 },
  release: { damping: 14, stiffness: 220, mass: 0.6 },
  bouncy: { damping: 11, stiffness: 260, mass: 0.6 },
  snappy: { damping: 20, stiffness: 260, mass: 0.5 },
} satisfies Record<string, SpringConfig>);

/** An entering or leaving motion, played by the reveal primitive. */
export interface Entrance {
  fromOpacity: number;
  fromX?: number;
  fromY?: number;
  toOpacity?: number;
  duration?: number;
  delay?: number;
  spring?: SpringConfig;
}

export const toastEnter: Entrance = { fromOpacity: 0, fromY: 25, spring: { damping: 16, stiffness: 220, mass: 1 } };
export const pageEnterForward: Entrance = { fromOpacity: 0, fromX: 25, duration: 320 };
export const pageEnterBack: Entrance = { fromOpacity: 0, fromX: -25, duration: 320 };
export const pageExit: Entrance = { fromOpacity: 1, toOpacity: 0, duration: 120 };
export const introRise = (index: number, delay = 0): Entrance => ({
  fromOpacity: 0,
  fromY: 25,
  duration: 420,
  delay: delay + 240 + 140 * index,
});
