// Material Symbols icons drawn from bundled outline paths (no icon font fetched at run time).
import { memo } from 'react';
import Svg, { Path } from 'react-native-svg';
import { TextColor } from '@/theme';
import { ICON_PATHS, type IconName } from './paths';

export type { IconName };
export const isIconName = (v: unknown): v is IconName => typeof v === 'string' && Object.prototype.hasOwnProperty.call(ICON_PATHS, v);

export interface IconProps {
  name: IconName;
  size?: number;
  color?: string;
  /** Spoken label; without it the icon is decorative and hidden from assistive technology. */
  label?: string;
}

// Drawn again only when its own props change, not with every render of the row or card around it.
export const Icon = memo(function Icon({ name, size = 20, color = TextColor.primary, label }: IconProps) {
  const a11y = label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true };
  // A CSS fill, not the attribute: colour tokens are var() references, which attributes do not resolve.
  const paint = { style: { fill: color } } as object;
  return (
    <Svg width={size} height={size} viewBox="0 -960 960 960" {...(a11y as object)}>
      <Path d={ICON_PATHS[name] ?? ''} {...paint} />
    </Svg>
  );
});
