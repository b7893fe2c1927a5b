// Tour targets: screens name the elements the guided tour points at; the coach layer draws its
// highlight in the scope (root, a sheet or an overlay route) that holds the element.
import { createContext, forwardRef, useContext, useEffect, useId, useRef, type ComponentProps, type ReactNode, type RefObject } from 'react';
import { View } from 'react-native';
import { create } from 'zustand';
import { useBreakpoint } from './breakpoint';
import { hasDom } from '@/platform/env';

export interface TargetRect {
  x: number;
  y: number;
  width: number;
  height: number;
}
export interface CoachTarget {
  hostId: string;
  measure: () => TargetRect | null;
  reveal: (block: 'center' | 'nearest') => void;
}

/** The registered targets by id; the tour engine reads them. The newest registration of an id wins. */
interface CoachTargets {
  targets: Record<string, CoachTarget>;
  register(id: string, target: CoachTarget): () => void;
}
export const useCoachTargets = create<CoachTargets>()((set, get) => ({
  targets: {},
  register(id, target) {
    set({ targets: { ...get().targets, [id]: target } });
    return () => {
      if (get().targets[id] !== target) return;
      const { [id]: _gone, ...rest } = get().targets;
      set({ targets: rest });
    };
  },
}));

const CoachHost = createContext<string>('root');

function elementOf(ref: RefObject<unknown>): HTMLElement | null {
  const el = ref.current as HTMLElement | null;
  return el && typeof el.getBoundingClientRect === 'function' ? el : null;
}

export function useCoachTarget<T = View>(id: string | null | undefined, enabled = true, _scrollRef?: RefObject<unknown>) {
  const ref = useRef<T | null>(null);
  const hostId = useContext(CoachHost);
  useEffect(() => {
    if (!id || !enabled) return;
    return useCoachTargets.getState().register(id, {
      hostId,
      measure: () => {
        const el = elementOf(ref);
        if (!el) return null;
        const r = el.getBoundingClientRect();
        return r.width > 0 && r.height > 0 ? { x: r.left, y: r.top, width: r.width, height: r.height } : null;
      },
      reveal: (block) => elementOf(ref)?.scrollIntoView?.({ block, inline: 'nearest' }),
    });
  }, [id, enabled, hostId]);
  return ref;
}

export const CoachView = forwardRef<View, ComponentProps<typeof View> & { target: string | null | undefined; enabled?: boolean; scrollRef?: RefObject<unknown> }>(
  function CoachView({ target, enabled = true, scrollRef, ...rest }, forwarded) {
    const ref = useCoachTarget<View>(target, enabled, scrollRef);
    return (
      <View
        {...rest}
        ref={(node) => {
          ref.current = node;
          if (typeof forwarded === 'function') forwarded(node);
          else if (forwarded) forwarded.current = node;
        }}
      />
    );
  },
);

/** Gives its content a highlight layer of its own (sheets, dialogs, overlay routes). */
export function CoachScope({ children }: { children: ReactNode }) {
  const id = useId();
  return (
    <CoachHost.Provider value={id}>
      {children}
      <CoachLayer hostId={id} />
    </CoachHost.Provider>
  );
}

/**
 * The layer a running tour draws into. The tour engine and its steps come with the onboarding area;
 * until a run exists there is nothing to draw.
 */
function CoachLayer(_props: { hostId: string }) {
  return null;
}

/** Which route set the tour's steps follow. */
export function useShell(): 'desktop' | 'mobile' {
  const { tier } = useBreakpoint();
  return tier !== 'mobile' && hasDom ? 'desktop' : 'mobile';
}

export function RootCoach() {
  return <CoachLayer hostId="root" />;
}
