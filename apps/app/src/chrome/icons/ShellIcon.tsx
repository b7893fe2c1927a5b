// The chrome's icons, drawn the same way as the UI kit's Icon.
import { memo } from 'react';
import Svg, { Path } from 'react-native-svg';
import { TextColor } from '@/theme';
import { SHELL_ICON_PATHS, type ShellIconName } from './paths';

export type { ShellIconName };

// Drawn again only when its own props change: the bars around it are drawn at every route switch.
export const ShellIcon = memo(function ShellIcon({ name, size = 20, color = TextColor.primary }: { name: ShellIconName; size?: number; color?: string }) {
  return (
    <Svg width={size} height={size} viewBox="0 -960 960 960" aria-hidden>
      <Path d={SHELL_ICON_PATHS[name]} {...({ style: { fill: color } } as object)} />
    </Svg>
  );
});
