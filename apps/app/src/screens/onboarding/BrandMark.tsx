// The product's mark: the favicon's three triangles, drawn at any size.
import Svg, { Defs, LinearGradient, Path, Stop } from 'react-native-svg';

export function BrandMark({ size }: { size: number }) {
  return (
    <Svg width={size} height={size} viewBox="0 0 64 64" aria-hidden>
      <Defs>
        <LinearGradient id="brand-r" x1="0" y1="0" x2="0" y2="1">
          <Stop offset="0" stopColor="#E5EFFF" />
          <Stop offset="1" stopColor="#6284B6" />
        </LinearGradient>
        <LinearGradient id="brand-l" x1="0" y1="0" x2="0" y2="1">
          <Stop offset="0" stopColor="#344F7C" />
          <Stop offset="1" stopColor="#BFD5F6" />
        </LinearGradient>
        <LinearGradient id="brand-i" x1="0" y1="0" x2="0" y2="1">
          <Stop offset="0" stopColor="#6284B6" />
          <Stop offset="1" stopColor="#E5EFFF" />
        </LinearGradient>
      </Defs>
      <Path d="M32 10 58 54 32 54Z" fill="url(#brand-r)" />
      <Path d="M32 10 6 54 32 54Z" fill="url(#brand-l)" />
      <Path d="M32 33 45 54 19 54Z" fill="url(#brand-i)" />
    </Svg>
  );
}
