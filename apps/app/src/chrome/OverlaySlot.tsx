// The navigator's content: the current route, or a creation route drawn over the route below it.
import { StyleSheet, View, Modal, useWindowDimensions } from 'react-native';
import { Navigator } from 'expo-router';
import { useUi } from '@/components';
import { webStyle } from '@/components/web';
import { CoachScope } from './coach';
import { isOverlayRoute } from './nav';

export function OverlaySlot() {
  const { state, descriptors } = Navigator.useContext();
  const { uiScale } = useUi();
  const win = useWindowDimensions();
  const current = state.routes[state.index];
  const below = state.index > 0 ? state.routes[state.index - 1] : null;
  if (!current) return null;
  if (!below || !isOverlayRoute(current.name)) return <>{descriptors[current.key]?.render() ?? null}</>;
  const zoom = uiScale > 0 ? uiScale : 1;
  return (
    <>
      <View style={styles.fill}>{descriptors[below.key]?.render() ?? null}</View>
      <Modal transparent visible animationType="none">
        <View style={[styles.layer, { width: win.width / zoom, height: win.height / zoom }, webStyle({ zoom })]} {...({ dataSet: { overlayRoute: current.name } } as object)}>
          <CoachScope>{descriptors[current.key]?.render() ?? null}</CoachScope>
        </View>
      </Modal>
    </>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  layer: { position: 'absolute', top: 0, left: 0 },
});
