// The phone header's view switch: a button named by the current view that opens the list of views.
import { useEffect, useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { DropdownLayer, Icon, RevealView, useMenuKeys, useThemeColors } from '@/components';
import { dataSet, webStyle } from '@/components/web';
import { addWindowListener, hasDom } from '@/platform/env';
import { Radius, Shadow, Surface, TextColor, Typography } from '@/theme';
import type { ViewMode } from './grid';

export interface ViewMenuProps {
  views: readonly ViewMode[];
  value: ViewMode;
  labels: Record<ViewMode, string>;
  /** Spoken name of the button, with the current view filled in. */
  label: string;
  onChange: (v: ViewMode) => void;
}

export function ViewMenu({ views, value, labels, label, onChange }: ViewMenuProps) {
  const { accent } = useThemeColors();
  const [open, setOpen] = useState(false);
  const keys = useMenuKeys();
  useEffect(() => {
    if (!open || !hasDom) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    addWindowListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open]);
  return (
    <View style={[styles.wrap, open && styles.raised]} {...dataSet({ viewMenu: value })}>
      <Pressable role="button" aria-label={label} aria-haspopup="menu" aria-expanded={open} onPress={() => setOpen((o) => !o)} style={styles.trigger}>
        <Text style={styles.triggerText} numberOfLines={1}>{labels[value]}</Text>
        <Icon name="keyboard_arrow_down" size={18} color={TextColor.secondary} />
      </Pressable>
      {open ? (
        <>
          <Pressable accessible={false} focusable={false} tabIndex={-1} aria-hidden style={styles.backdrop} onPress={() => setOpen(false)} />
          <DropdownLayer onClose={() => setOpen(false)}>
            <RevealView ref={keys} fromY={-4} fromScale={0.98} duration={120} role="menu" aria-label={label} style={[styles.panel, webStyle({ boxShadow: Shadow.float })]}>
              {views.map((v) => (
                <Pressable
                  key={v}
                  {...({ role: 'menuitemradio' } as object)}
                  aria-checked={v === value}
                  onPress={() => {
                    setOpen(false);
                    if (v !== value) onChange(v);
                  }}
                  style={({ pressed }) => [styles.option, pressed && { backgroundColor: Surface.hover }]}
                >
                  <Text style={[styles.optionText, v === value && styles.optionCurrent]}>{labels[v]}</Text>
                  {v === value ? <Icon name="check" size={18} color={accent.primary} /> : <View style={styles.noCheck} />}
                </Pressable>
              ))}
            </RevealView>
          </DropdownLayer>
        </>
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  wrap: { position: 'relative' },
  raised: { zIndex: 60 },
  trigger: { height: 32, flexDirection: 'row', alignItems: 'center', gap: 2, paddingLeft: 10, paddingRight: 6, borderRadius: 8, backgroundColor: Surface.hover },
  triggerText: { ...Typography.smallMed, color: TextColor.primary, maxWidth: 96 },
  backdrop: webStyle({ position: 'fixed', top: 0, left: 0, right: 0, bottom: 0, zIndex: 56 }),
  panel: {
    position: 'absolute',
    top: '100%',
    right: 0,
    marginTop: 4,
    minWidth: 160,
    paddingVertical: 4,
    borderRadius: Radius.card,
    backgroundColor: Surface.elevated,
    zIndex: 60,
  },
  option: { minHeight: 44, flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 12 },
  optionText: { ...Typography.body, color: TextColor.secondary, flex: 1 },
  optionCurrent: { color: TextColor.primary, fontWeight: '700' },
  noCheck: { width: 18 },
});
