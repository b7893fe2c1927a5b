// The side column of the goal and stage pages at desktop width: drawn over the page's list, beside its column,
// so that it stays put while the list scrolls under it.
import type { ReactNode } from 'react';
import { StyleSheet, View } from 'react-native';
import { dataSet } from '@/components/web';
import { ContentMaxWidth } from '@/theme';

export function SideLayer({ children }: { children: ReactNode }) {
  return (
    <View pointerEvents="box-none" style={styles.layer}>
      {/* Not inside the list: a wheel turn over the column is passed on to the list under the pointer. */}
      <View pointerEvents="box-none" style={styles.box} {...dataSet({ wheelThrough: '' })}>
        {children}
      </View>
    </View>
  );
}

const styles = StyleSheet.create({
  layer: { position: 'absolute', top: 0, left: 0, right: 0, paddingHorizontal: 24, paddingTop: 28 },
  box: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', alignItems: 'flex-end' },
});
