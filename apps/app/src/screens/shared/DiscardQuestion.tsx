import { Pressable, StyleSheet, View } from 'react-native';
import { Button, ButtonRow, DialogBody, useFocusTrap } from '@/components';
import { Border, Scrim, Surface } from '@/theme';
import { webStyle } from '@/components/web';

// The "drop what was typed?" question a creation form shows over itself before it leaves.
export function DiscardQuestion({ title, text, keepLabel, discardLabel, onKeep, onDiscard }: {
  title: string;
  text: string;
  keepLabel: string;
  discardLabel: string;
  onKeep: () => void;
  onDiscard: () => void;
}) {
  // Holds focus over the form it asks about; Escape keeps editing.
  const trap = useFocusTrap(onKeep);
  return (
    <View style={[StyleSheet.absoluteFill, styles.scrim]}>
      <Pressable aria-hidden focusable={false} tabIndex={-1} style={StyleSheet.absoluteFill} onPress={onKeep} />
      <View ref={trap} style={styles.card} role="alertdialog" aria-modal aria-label={title}>
        <DialogBody title={title} subtitle={text}>
          <ButtonRow>
            <Button label={keepLabel} tone="tint" onPress={onKeep} />
            <Button label={discardLabel} tone="danger" onPress={onDiscard} />
          </ButtonRow>
        </DialogBody>
      </View>
    </View>
  );
}

const styles = StyleSheet.create({
  scrim: webStyle({ position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: Scrim, alignItems: 'center', justifyContent: 'center', paddingHorizontal: 16, zIndex: 100 }),
  card: { width: '100%', maxWidth: 360, maxHeight: '90%', backgroundColor: Surface.canvas, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden' },
});
