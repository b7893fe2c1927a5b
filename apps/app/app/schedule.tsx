import { memo } from 'react';
import { ScheduleScreen } from '@/screens/schedule/ScheduleScreen';
import { warmScheduleWhenIdle } from '@/screens/schedule/kept';
import { prepareScreen } from '@/chrome/OverlaySlot';

// The root layout loads this route while the page is idle after the start: the rows of the week a first
// visit opens on are built then too, and then the screen is drawn hidden, so that the first visit only shows it.
warmScheduleWhenIdle(() => prepareScreen('schedule'));

// A kept tab screen gets new route props of the same content at each switch to it: drawn again whole,
// it took most of the switch.
export default memo(ScheduleScreen);
