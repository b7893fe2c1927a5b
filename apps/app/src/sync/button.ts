// Busy and done feedback for sync buttons, with fixed timings so a quick cycle still reads.
import { useEffect, useRef, useState } from 'react';
import { useSyncStore } from './engine';

export const SYNC_INDICATOR_HOLD_MS = 400;
export const SYNC_PRESS_MIN_MS = 600;
export const SYNC_CONFIRM_MS = 2000;

export function createSyncIndicatorHold(show: () => void, hide: () => void) {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };
  return {
    notify(syncing: boolean) {
      if (syncing) {
        if (!timer) timer = setTimeout(() => ((timer = null), show()), SYNC_INDICATOR_HOLD_MS);
      } else {
        cancel();
        hide();
      }
    },
    dispose: cancel,
  };
}

export type PressState = 'idle' | 'busy' | 'done';

export function createSyncPressFeedback(setState: (s: PressState) => void) {
  let seq = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const clear = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };
  return {
    press(p: Promise<boolean>) {
      const mine = ++seq;
      const start = Date.now();
      clear();
      setState('busy');
      const finish = (ok: boolean) => {
        if (mine !== seq) return;
        timer = setTimeout(
          () => {
            if (mine !== seq) return;
            if (!ok) return setState('idle');
            setState('done');
            timer = setTimeout(() => mine === seq && setState('idle'), SYNC_CONFIRM_MS);
          },
          Math.max(0, SYNC_PRESS_MIN_MS - (Date.now() - start)),
        );
      };
      p.then(finish, () => finish(false));
    },
    dispose() {
      seq++;
      clear();
    },
  };
}

export function useSyncNow(): { busy: boolean; done: boolean; press: () => void } {
  const status = useSyncStore((s) => s.status);
  const [press, setPress] = useState<PressState>('idle');
  const [held, setHeld] = useState(false);
  const hold = useRef<ReturnType<typeof createSyncIndicatorHold> | null>(null);
  const feedback = useRef<ReturnType<typeof createSyncPressFeedback> | null>(null);
  if (!hold.current) hold.current = createSyncIndicatorHold(() => setHeld(true), () => setHeld(false));
  if (!feedback.current) feedback.current = createSyncPressFeedback(setPress);
  useEffect(() => hold.current!.notify(status === 'syncing'), [status]);
  useEffect(
    () => () => {
      hold.current?.dispose();
      feedback.current?.dispose();
    },
    [],
  );
  return {
    busy: press === 'busy' || held,
    done: press === 'done',
    press: () =>
      feedback.current!.press(
        useSyncStore
          .getState()
          .syncNow()
          .then(() => useSyncStore.getState().status === 'idle'),
      ),
  };
}
