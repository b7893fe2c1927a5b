// A dropdown that picks one option of a short list, and its two uses in the Appearance section:
// the interface language and the font preset.
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { DropdownLayer, Icon, RevealView, SettingRow, useMenuKeys, useThemeColors, useUi } from '@/components';
import { webStyle, dataSet } from '@/components/web';
import { t, LOCALE_OPTIONS, type Locale } from '@/i18n';
import { useDevicePrefs } from '@/platform/prefs';
import { FONT_PRESETS, previewFamily, Radius, Shadow, Surface, TextColor, Typography, type FontPreset } from '@/theme';
import { SETTINGS_TEXT } from './texts';

export interface PickerOption {
  id: string;
  label: string;
  leading?: ReactNode;
}

export interface OptionPickerProps {
  value: string;
  options: readonly PickerOption[];
  onChange(id: string): void;
  onOpenChange?(open: boolean): void;
  /** Spoken name of the trigger. */
  label: string;
  testID?: string;
}

export function OptionPicker({ value, options, onChange, onOpenChange, label, testID }: OptionPickerProps) {
  const { accent } = useThemeColors();
  const id = useId();
  const [open, setOpenState] = useState(false);
  const report = useRef(onOpenChange);
  report.current = onOpenChange;
  const setOpen = (v: boolean) => {
    setOpenState(v);
    report.current?.(v);
  };
  useEffect(() => report.current?.(false), []);
  const shown = options.find((o) => o.id === value) ?? options[0];
  const menuKeys = useMenuKeys();

  useEffect(() => {
    if (!open || typeof document === 'undefined') return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    const onClick = (e: MouseEvent) => {
      const el = e.target instanceof Element ? e.target.closest('[data-chip-menu]') : null;
      if (el?.getAttribute('data-chip-menu') !== id) setOpen(false);
    };
    document.addEventListener('keydown', onKey);
    // Attached after the opening click has finished, so that click does not close it.
    const timer = setTimeout(() => document.addEventListener('click', onClick, true), 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('click', onClick, true);
    };
  }, [open, id]);

  return (
    <View {...dataSet({ chipMenu: id })} style={[styles.wrap, open && styles.raised]}>
      <Pressable
        role="button"
        aria-expanded={open}
        aria-haspopup="menu"
        aria-label={`${label}: ${shown?.label ?? ''}`}
        testID={testID}
        onPress={() => setOpen(!open)}
        style={styles.trigger}
      >
        {shown?.leading ?? null}
        <Text style={styles.triggerText} numberOfLines={1}>
          {shown?.label}
        </Text>
        <Icon name="unfold_more" size={18} color={TextColor.secondary} />
      </Pressable>
      {open ? (
        <DropdownLayer onClose={() => setOpen(false)}>
          <RevealView ref={menuKeys} fromY={-4} fromScale={0.98} duration={120} {...({ role: 'menu' } as object)} style={[styles.panel, webStyle({ boxShadow: Shadow.float })]}>
            {options.map((o) => {
              const current = o.id === shown?.id;
              return (
                <Pressable
                  key={o.id}
                  role="menuitem"
                  aria-current={current ? 'true' : undefined}
                  onPress={() => {
                    setOpen(false);
                    if (o.id !== value) onChange(o.id);
                  }}
                  style={({ hovered, focused }) => [styles.option, (hovered || focused) && { backgroundColor: Surface.hover }]}
                >
                  {o.leading ?? null}
                  <Text style={[styles.optionText, current && styles.optionCurrent]}>{o.label}</Text>
                  {current ? <Icon name="check" size={18} color={accent.primary} /> : <View style={{ width: 18 }} />}
                </Pressable>
              );
            })}
          </RevealView>
        </DropdownLayer>
      ) : null}
    </View>
  );
}

const LANGUAGE_OPTIONS: PickerOption[] = LOCALE_OPTIONS.map((o) => ({ id: o.id, label: o.name, leading: <Text>{o.flag}</Text> }));

export function LanguagePicker({ value, onChange, onOpenChange, label }: { value: string; onChange(l: Locale): void; onOpenChange?(open: boolean): void; label: string }) {
  return <OptionPicker value={value} options={LANGUAGE_OPTIONS} onChange={(id) => onChange(id as Locale)} onOpenChange={onOpenChange} label={label} testID="settings-language" />;
}

const FONT_LABELS: Record<FontPreset, string> = {
  geist: 'Geist',
  'unbounded-onest': 'Unbounded + Onest',
  onest: 'Onest',
  manrope: 'Manrope',
  rubik: 'Rubik',
  system: 'System',
};

export function FontSettingRow({ onOpenChange }: { onOpenChange?(open: boolean): void }) {
  const { locale } = useUi();
  const tx = t(SETTINGS_TEXT, locale);
  const font = useDevicePrefs((s) => s.font);
  const setFont = useDevicePrefs((s) => s.setFont);
  const options = FONT_PRESETS.map((p) => ({
    id: p,
    label: p === 'system' ? tx.fontSystem : FONT_LABELS[p],
    leading: <Text style={{ fontFamily: previewFamily(p), fontWeight: '700', color: TextColor.primary }}>Aa</Text>,
  }));
  return (
    <SettingRow
      title={tx.font}
      desc={tx.fontDesc}
      control={<OptionPicker value={font} options={options} onChange={(id) => setFont(id as FontPreset)} onOpenChange={onOpenChange} label={tx.font} testID="settings-font" />}
    />
  );
}

const styles = StyleSheet.create({
  wrap: { position: 'relative' },
  raised: { zIndex: 50 },
  trigger: { minHeight: 36, flexDirection: 'row', alignItems: 'center', gap: 6, paddingHorizontal: 10, borderRadius: 10, backgroundColor: Surface.hover },
  triggerText: { ...Typography.body, color: TextColor.primary, maxWidth: 180 },
  panel: {
    position: 'absolute',
    top: '100%',
    right: 0,
    marginTop: 4,
    minWidth: 180,
    paddingVertical: 4,
    borderRadius: Radius.card,
    backgroundColor: Surface.elevated,
    zIndex: 60,
  },
  option: { minHeight: 40, flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 12 },
  optionText: { ...Typography.body, color: TextColor.secondary, flex: 1 },
  optionCurrent: { color: TextColor.primary, fontWeight: '700' },
});
