// Form controls: switch, checkbox, segmented control, choice pills, field label, AM/PM toggle,
// life-area picker and the quality checklist card.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Animated, Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { t, type TextTable } from '@/i18n';
import type { LifeSphere } from '@/rules/types';
import {
  Border, ControlFill, Functional, KNOB_WHITE, Shadow, sphereColor, Spring, Surface, TextColor, Typography, withAlpha,
  type AccentPair,
} from '@/theme';
import { Icon } from './icons/Icon';
import { HelpHint } from './help';
import { AnimatedPressable, RevealView, SpringScale, compositorMotion, popScale, springTo, useReducedMotion } from './motion';
import { DropdownLayer } from './overlays';
import { useThemeColors, useUi } from './UiContext';
import { dataSet, webStyle, pageElement } from './web';

const HIT44 = dataSet({ hit: '44' });
const HIT44Y = dataSet({ hit: '44y' });

const TEXT: TextTable<{ required: string; optional: string }> = {
  en: { required: 'required', optional: 'optional' },
  ru: { required: 'обязательно', optional: 'необязательно' },
  uk: { required: "обов'язково", optional: "необов'язково" },
  ro: { required: 'obligatoriu', optional: 'opțional' },
  de: { required: 'erforderlich', optional: 'optional' },
  fr: { required: 'obligatoire', optional: 'facultatif' },
  es: { required: 'obligatorio', optional: 'opcional' },
};

function useSpringedFlag(on: boolean, spring = Spring.snappy) {
  const reduced = useReducedMotion();
  const v = useRef(new Animated.Value(on ? 1 : 0)).current;
  useEffect(() => {
    if (reduced) v.setValue(on ? 1 : 0);
    // A spring started from the current value reverses smoothly when toggled back mid-way.
    else springTo(v, on ? 1 : 0, spring).start();
  }, [on, reduced, v, spring]);
  return v;
}

function usePressSpring(to: number) {
  const v = useRef(new Animated.Value(1)).current;
  return {
    scale: v,
    onPressIn: () => springTo(v, to, Spring.press).start(),
    onPressOut: () => springTo(v, 1, Spring.release).start(),
  };
}

export interface ToggleProps {
  value: boolean;
  onValueChange: (v: boolean) => void;
  accent?: AccentPair;
  label?: string;
  disabled?: boolean;
}

export function Toggle({ value, onValueChange, accent, label, disabled }: ToggleProps) {
  const { palette, accent: themeAccentPair } = useThemeColors();
  const on = useSpringedFlag(value);
  const press = usePressSpring(0.94);
  // Colours interpolate, so the track needs concrete values rather than variable references.
  const track = on.interpolate({ inputRange: [0, 1], outputRange: [palette.border.grid, (accent ?? themeAccentPair).primary] });
  const knobX = on.interpolate({ inputRange: [0, 1], outputRange: [0, 16] });
  return (
    <AnimatedPressable
      role="switch"
      aria-checked={value}
      aria-label={label}
      disabled={disabled}
      hitSlop={10}
      onPress={() => onValueChange(!value)}
      {...spaceToggles(disabled ? undefined : () => onValueChange(!value))}
      onPressIn={press.onPressIn}
      onPressOut={press.onPressOut}
      {...HIT44}
      style={[styles.toggle, { backgroundColor: track, transform: [{ scale: press.scale }] }, disabled && styles.disabled]}
    >
      <Animated.View style={[styles.knob, webStyle({ boxShadow: Shadow.thumb }), { transform: [{ translateX: knobX }] }]} />
    </AnimatedPressable>
  );
}

export interface CheckboxProps {
  checked: boolean;
  onPress?: () => void;
  size?: number;
  checkTint?: string;
  label?: string;
}

export const checkboxHitSlop = (size: number) => Math.max(0, Math.round((44 - size) / 2));

export function Checkbox({ checked, onPress, size = 22, checkTint = Surface.card, label }: CheckboxProps) {
  return compositorMotion ? <CompositorCheckbox checked={checked} onPress={onPress} size={size} checkTint={checkTint} label={label} />
    : <DriverCheckbox checked={checked} onPress={onPress} size={size} checkTint={checkTint} label={label} />;
}

// The page's pressables answer Space on buttons only; a switch, a check box, a radio and a tab act on it too, and
// the key does not scroll the page from them.
export const spaceToggles = (onPress?: () => void) => ({
  onKeyDown: (e: KeyEvent) => {
    if (keyOf(e) !== ' ') return;
    e.preventDefault?.();
    if (!e.nativeEvent?.repeat) onPress?.();
  },
}) as object;

type KeyEvent = { key?: string; nativeEvent?: { key?: string; repeat?: boolean }; preventDefault?: () => void };
const keyOf = (e: KeyEvent) => e.nativeEvent?.key ?? e.key;
const NEXT_KEYS = new Set(['ArrowRight', 'ArrowDown']);
const PREVIOUS_KEYS = new Set(['ArrowLeft', 'ArrowUp']);

/**
 * One Tab stop for a radio group or a tab list: the chosen option (the first when none is) takes Tab, and the
 * arrows, Home and End move between the options. With `choose`, moving chooses too, and Space chooses the focused
 * one; without it (tabs that open a screen) the arrows move focus only and Enter opens.
 * Returns the props of the option at an index.
 */
export function useRovingOptions(count: number, chosen: number, choose?: (index: number) => void) {
  const nodes = useRef<unknown[]>([]);
  const stop = chosen >= 0 && chosen < count ? chosen : 0;
  return (index: number) => ({
    ref: (node: unknown) => {
      nodes.current[index] = node;
    },
    tabIndex: index === stop ? 0 : -1,
    onKeyDown: (e: KeyEvent) => {
      const key = keyOf(e);
      if (key === ' ' && choose) {
        e.preventDefault?.();
        if (!e.nativeEvent?.repeat) choose(index);
        return;
      }
      const to = NEXT_KEYS.has(key ?? '') ? (index + 1) % count
        : PREVIOUS_KEYS.has(key ?? '') ? (index - 1 + count) % count
          : key === 'Home' ? 0 : key === 'End' ? count - 1 : -1;
      if (to < 0) return;
      e.preventDefault?.();
      choose?.(to);
      pageElement(nodes.current[to])?.focus();
    },
  }) as object;
}

// The focus ring is drawn inside its element: the box's pressable reaches this far around the circle, so the ring
// lies on the ground around it rather than on the circle's own edge, which it would hardly change.
const RING_ROOM = 4;

// What both boxes' pressables share: the role and state, the touch area and Space.
const checkboxPressable = ({ checked, onPress, size = 22, label }: CheckboxProps) => ({
  role: 'checkbox', 'aria-checked': checked, 'aria-label': label, hitSlop: Math.max(0, checkboxHitSlop(size) - RING_ROOM), onPress,
  ...spaceToggles(onPress), ...HIT44,
  style: { borderRadius: size / 2 + RING_ROOM, padding: RING_ROOM, margin: -RING_ROOM },
}) as object;

// The same box with its springs played by the page as keyframes: a press or a completion costs the main
// thread no frame of its own.
function CompositorCheckbox({ checked, onPress, size = 22, checkTint = Surface.card, label }: CheckboxProps) {
  const reduced = useReducedMotion();
  const box = useRef<View>(null);
  const markNode = useRef<View>(null);
  const scale = useRef<SpringScale | null>(null);
  scale.current ??= new SpringScale(() => pageElement(box.current));
  // The pop of the mark and the bounce play only when the box turns checked while shown.
  const was = useRef(checked);
  useLayoutEffect(() => {
    if (checked && !was.current && !reduced) {
      popScale(pageElement(markNode.current), 0, Spring.snappy);
      scale.current?.to([[1.3, Spring.bouncy], [1, Spring.snappy]]);
    }
    was.current = checked;
  }, [checked, reduced]);
  return (
    <Pressable
      {...checkboxPressable({ checked, onPress, size, label })}
      onPressIn={() => scale.current?.to([[0.86, Spring.press]])}
      onPressOut={() => scale.current?.to([[1, Spring.release]])}
    >
      <View
        ref={box}
        style={[
          styles.checkbox,
          { width: size, height: size, borderRadius: size / 2 },
          checked && { backgroundColor: Functional.success, borderColor: Functional.success },
        ]}
      >
        {checked ? <View ref={markNode}><Icon name="check" size={Math.round(size * 0.6)} color={checkTint} /></View> : null}
      </View>
    </Pressable>
  );
}

function DriverCheckbox({ checked, onPress, size = 22, checkTint = Surface.card, label }: CheckboxProps) {
  const reduced = useReducedMotion();
  const press = usePressSpring(0.86);
  // The pop of the mark and the bounce play only when the box turns checked while shown.
  const pop = useRef<Animated.Value | null>(null);
  const was = useRef(checked);
  if (checked && !was.current && !reduced && !pop.current) pop.current = new Animated.Value(0);
  useEffect(() => {
    const p = pop.current;
    if (checked && !was.current && p) {
      Animated.parallel([
        springTo(p, 1, Spring.snappy),
        Animated.sequence([springTo(press.scale, 1.3, Spring.bouncy), springTo(press.scale, 1, Spring.snappy)]),
      ]).start(() => {
        pop.current = null;
      });
    }
    was.current = checked;
  }, [checked, press.scale]);
  const mark = <Icon name="check" size={Math.round(size * 0.6)} color={checkTint} />;
  return (
    <Pressable {...checkboxPressable({ checked, onPress, size, label })} onPressIn={press.onPressIn} onPressOut={press.onPressOut}>
      <Animated.View
        style={[
          styles.checkbox,
          { width: size, height: size, borderRadius: size / 2 },
          checked && { backgroundColor: Functional.success, borderColor: Functional.success },
          { transform: [{ scale: press.scale }] },
        ]}
      >
        {checked ? pop.current ? <Animated.View style={{ transform: [{ scale: pop.current }] }}>{mark}</Animated.View> : mark : null}
      </Animated.View>
    </Pressable>
  );
}

export interface SegmentedItem<K extends string> {
  id: K;
  label: string;
  a11y?: string;
}
export interface SegmentedProps<K extends string> {
  items: readonly SegmentedItem<K>[];
  value: K;
  onChange: (id: K) => void;
  /** Height of a segment (the track adds 4); 28 by default. */
  height?: number;
}

/** A segment's spoken name holds the text it shows (an abbreviation is read first, then the full words). */
export function segmentName(it: { label: string; a11y?: string }): string | undefined {
  if (!it.a11y || it.a11y === it.label) return undefined;
  return it.a11y.toLocaleLowerCase().includes(it.label.toLocaleLowerCase()) ? it.a11y : `${it.label}, ${it.a11y}`;
}

export function Segmented<K extends string>({ items, value, onChange, height }: SegmentedProps<K>) {
  const [hover, setHover] = useState<K | null>(null);
  const option = useRovingOptions(items.length, items.findIndex((it) => it.id === value), (i) => onChange(items[i].id));
  return (
    <View role="tablist" style={styles.segTrack}>
      {items.map((it, i) => {
        const active = it.id === value;
        return (
          <Pressable
            key={it.id}
            role="tab"
            aria-selected={active}
            {...option(i)}
            aria-label={segmentName(it)}
            onPress={() => onChange(it.id)}
            onHoverIn={() => setHover(it.id)}
            onHoverOut={() => setHover((h) => (h === it.id ? null : h))}
            {...HIT44Y}
            style={[styles.segment, height ? { height } : null, active ? styles.segActive : hover === it.id && styles.segHover]}
          >
            <Text style={[styles.segText, active && styles.segTextActive]}>{it.label}</Text>
          </Pressable>
        );
      })}
    </View>
  );
}

export interface PillOption<K> {
  key: K;
  label: string;
  color?: string;
}
export interface SegmentedPillsProps<K> {
  options: readonly PillOption<K>[];
  value: K;
  onChange: (key: K) => void;
  /** The group's spoken name (the field's label). */
  label?: string;
}

export function SegmentedPills<K>({ options, value, onChange, label }: SegmentedPillsProps<K>) {
  const { tint } = useThemeColors();
  const option = useRovingOptions(options.length, options.findIndex((o) => Object.is(o.key, value)), (i) => onChange(options[i].key));
  // One choice of several: a radio group, one Tab stop whose arrows move the choice.
  return (
    <View role="radiogroup" aria-label={label} style={styles.pills}>
      {options.map((o, i) => {
        const on = Object.is(o.key, value);
        return (
          <Pressable
            key={i}
            role="radio"
            aria-checked={on}
            onPress={() => onChange(o.key)}
            {...option(i)}
            {...HIT44Y}
            style={[styles.pill, on && { backgroundColor: o.color ? withAlpha(o.color, 0.14) : tint }]}
          >
            <Text style={[styles.pillText, on && styles.pillTextOn]}>{o.label}</Text>
          </Pressable>
        );
      })}
    </View>
  );
}

export interface FieldLabelProps {
  label: string;
  required?: boolean;
  optional?: boolean;
  hint?: string;
  help?: Parameters<typeof HelpHint>[0]['id'];
  /** The XP guide link, drawn after the label. */
  xpGuide?: ReactNode;
}

export function FieldLabel({ label, required, optional, hint, help, xpGuide }: FieldLabelProps) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const tx = t(TEXT, locale);
  return (
    <View style={styles.fieldLabelCol}>
      <View style={styles.fieldLabelRow}>
        <Text style={styles.fieldLabel}>
          {label}
          {required ? (
            <Text aria-label={tx.required} style={{ color: accent.primary }}>
              {' \u2217'}
            </Text>
          ) : null}
        </Text>
        {optional && !required ? <Text style={styles.caption}>{tx.optional}</Text> : null}
        {help ? <HelpHint id={help} /> : null}
        {xpGuide ?? null}
      </View>
      {hint ? <Text style={styles.caption}>{hint}</Text> : null}
    </View>
  );
}

export function AmPmToggle({ label, pm, onChange }: { label: string; pm: boolean; onChange: (pm: boolean) => void }) {
  return (
    <Segmented
      items={[
        { id: 'am', label: 'AM', a11y: `${label}, AM` },
        { id: 'pm', label: 'PM', a11y: `${label}, PM` },
      ]}
      value={pm ? 'pm' : 'am'}
      onChange={(id) => onChange(id === 'pm')}
    />
  );
}

export interface SpherePickerProps {
  label: string;
  spheres: readonly Pick<LifeSphere, 'id' | 'name' | 'colorKey'>[];
  selectedId?: string | null;
  onSelect: (id: string) => void;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function SpherePicker({ label, spheres, selectedId, onSelect, open, onOpenChange }: SpherePickerProps) {
  const { accent } = useThemeColors();
  const fieldRef = useRef<View>(null);
  const selected = spheres.find((s) => s.id === selectedId);

  useEffect(() => {
    if (!open || typeof document === 'undefined') return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onOpenChange(false);
    };
    const onClick = (e: MouseEvent) => {
      const field = pageElement(fieldRef.current);
      if (field && e.target instanceof Node && field.contains(e.target)) return;
      onOpenChange(false);
    };
    document.addEventListener('keydown', onKey);
    // One tick later, so the click that opened the panel does not close it.
    const id = setTimeout(() => document.addEventListener('click', onClick, true), 0);
    return () => {
      clearTimeout(id);
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('click', onClick, true);
    };
  }, [open, onOpenChange]);

  return (
    <View ref={fieldRef} style={[styles.pickerField, open && { zIndex: 40 }]}>
      <Pressable role="button" aria-expanded={open} aria-label={selected ? `${label}, ${selected.name}` : label} onPress={() => onOpenChange(!open)} style={styles.pickerRow}>
        <FieldLabel label={label} required />
        <View style={styles.pickerValue}>
          {selected ? (
            <>
              <View style={[styles.dot, { backgroundColor: sphereColor(selected.colorKey) }]} />
              <Text style={styles.pickerName} numberOfLines={1}>
                {selected.name}
              </Text>
            </>
          ) : null}
          <Icon name="unfold_more" size={18} color={TextColor.secondary} />
        </View>
      </Pressable>
      {open ? (
        <DropdownLayer anchor={fieldRef} onClose={() => onOpenChange(false)}>
          <RevealView fromY={-4} fromScale={0.98} duration={120} {...({ role: 'listbox' } as object)} style={[styles.pickerPanel, webStyle({ boxShadow: Shadow.float })]}>
            <ScrollView style={{ maxHeight: 264 }}>
              {spheres.map((s) => (
                <Pressable
                  key={s.id}
                  role="option"
                  aria-selected={s.id === selectedId}
                  onPress={() => {
                    onOpenChange(false);
                    onSelect(s.id);
                  }}
                  style={({ hovered }) => [styles.option, hovered && { backgroundColor: Surface.hover }]}
                >
                  <View style={[styles.dot, { backgroundColor: sphereColor(s.colorKey) }]} />
                  <Text style={styles.optionText}>{s.name}</Text>
                  {s.id === selectedId ? <Icon name="check" size={18} color={accent.primary} /> : null}
                </Pressable>
              ))}
            </ScrollView>
          </RevealView>
        </DropdownLayer>
      ) : null}
    </View>
  );
}

export interface CheckListItem {
  id: string;
  label: string;
  hint?: string;
  ok: boolean;
  manual?: boolean;
}
export interface CheckListProps {
  title: string;
  verdict: string;
  tone: 'good' | 'fair' | 'weak';
  items: readonly CheckListItem[];
  onToggle?: (id: string) => void;
}

const TONE_COLOR = { good: Functional.success, fair: Functional.xpGold, weak: TextColor.muted };

export function CheckList({ title, verdict, tone, items, onToggle }: CheckListProps) {
  const { accent } = useThemeColors();
  return (
    <View style={styles.checkList}>
      <View style={styles.checkHead}>
        <Text style={styles.checkTitle}>{title}</Text>
        <Text style={[styles.smallText, { color: TONE_COLOR[tone] }]}>{verdict}</Text>
      </View>
      {items.map((it) => {
        const marker = (
          <View style={[styles.marker, it.ok && { backgroundColor: accent.primary, borderColor: accent.primary }]}>
            {it.ok ? <Icon name="check" size={14} color={accent.onPrimary} /> : null}
          </View>
        );
        const body = (
          <View style={styles.checkText}>
            <Text style={[styles.bodyText, { color: it.ok ? TextColor.secondary : TextColor.primary }]}>{it.label}</Text>
            {!it.ok && it.hint ? <Text style={[styles.smallText, { color: TextColor.muted }]}>{it.hint}</Text> : null}
          </View>
        );
        return it.manual ? (
          <Pressable key={it.id} role="checkbox" aria-checked={it.ok} onPress={() => onToggle?.(it.id)} {...spaceToggles(() => onToggle?.(it.id))} style={styles.checkItem}>
            {marker}
            {body}
          </Pressable>
        ) : (
          <View key={it.id} style={styles.checkItem}>
            {marker}
            {body}
          </View>
        );
      })}
    </View>
  );
}

const styles = StyleSheet.create({
  disabled: { opacity: 0.5 },
  toggle: { width: 40, height: 24, borderRadius: 12, padding: 2 },
  knob: { width: 20, height: 20, borderRadius: 10, backgroundColor: KNOB_WHITE },
  checkbox: { borderWidth: 1.5, borderColor: TextColor.secondary, alignItems: 'center', justifyContent: 'center' },
  // A track wider than its box lets its segments shrink and their labels wrap rather than spill over.
  segTrack: { ...ControlFill, flexDirection: 'row', alignSelf: 'flex-start', maxWidth: '100%', borderRadius: 10, padding: 2, gap: 2 },
  segment: { minHeight: 28, paddingHorizontal: 10, paddingVertical: 3, flexShrink: 1, minWidth: 0, borderRadius: 8, alignItems: 'center', justifyContent: 'center' },
  segActive: webStyle({ backgroundColor: Surface.active, boxShadow: Shadow.thumb }),
  segHover: { backgroundColor: Surface.hover },
  segText: { ...Typography.smallMed, color: TextColor.secondary, textAlign: 'center' },
  segTextActive: { color: TextColor.primary, fontWeight: '600' },
  pills: { flexDirection: 'row', flexWrap: 'wrap', gap: 4 },
  pill: { height: 30, borderRadius: 8, paddingHorizontal: 12, alignItems: 'center', justifyContent: 'center' },
  pillText: { ...Typography.smallMed, color: TextColor.secondary },
  // Selected: the strongest text colour, since accent text on its own tint falls under 4.5:1 in the dark palettes.
  pillTextOn: { color: TextColor.primary, fontWeight: '600' },
  fieldLabelCol: { gap: 2 },
  fieldLabelRow: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 6 },
  fieldLabel: { ...Typography.smallMed, color: TextColor.secondary },
  caption: { ...Typography.caption, color: TextColor.muted },
  pickerField: { position: 'relative' },
  pickerRow: { minHeight: 44, flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12 },
  pickerValue: { flexDirection: 'row', alignItems: 'center', gap: 6, flexShrink: 1 },
  pickerName: { ...Typography.body, color: TextColor.primary },
  dot: { width: 8, height: 8, borderRadius: 4 },
  pickerPanel: {
    position: 'absolute',
    top: 46,
    left: 8,
    right: 8,
    zIndex: 50,
    backgroundColor: Surface.elevated,
    borderWidth: 0.5,
    borderColor: Border.hover,
    borderRadius: 10,
    paddingVertical: 4,
  },
  option: { minHeight: 36, flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 12 },
  optionText: { ...Typography.body, color: TextColor.primary, flex: 1 },
  checkList: { backgroundColor: Surface.elevated, borderRadius: 12, borderWidth: 1, borderColor: Border.hairline, padding: 14, gap: 16 },
  checkHead: { flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline', gap: 8 },
  checkTitle: { ...Typography.h3, color: TextColor.primary },
  checkItem: { flexDirection: 'row', gap: 10, alignItems: 'flex-start' },
  marker: { width: 20, height: 20, borderRadius: 10, borderWidth: 1.5, borderColor: Border.hover, alignItems: 'center', justifyContent: 'center' },
  checkText: { flex: 1, gap: 2 },
  bodyText: { ...Typography.body },
  smallText: { ...Typography.small },
});
