// The command palette: one search over tasks, habits and goals plus the fixed actions.
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View, useWindowDimensions } from 'react-native';
import { useRouter } from 'expo-router';
import { Backdrop, ModalLayer, useFocusTrap, useThemeColors, useUi } from '@/components';
import { dataSet, webStyle, pageElement } from '@/components/web';
import { t } from '@/i18n';
import { hasFinePointer, IS_MAC } from '@/platform/env';
import { useAppStore } from '@/store';
import { Border, Functional, OverlaySurface, Surface, TextColor, Typography } from '@/theme';
import { ShellIcon } from './icons/ShellIcon';
import { paletteRows, PALETTE_TEXT, type PaletteRow } from './palette';
import { enterKeyName } from './shortcuts';
import { useTodayKey } from './screen';
import { useCommandPalette, useShortcutsHelp } from './stores';
import { holdKeysFor } from './typeAhead';

function Highlight({ text, needle, style }: { text: string; needle: string; style: object }) {
  const i = needle ? text.toLowerCase().indexOf(needle) : -1;
  if (i < 0) return <Text numberOfLines={1} style={style}>{text}</Text>;
  return (
    <Text numberOfLines={1} style={style}>
      {text.slice(0, i)}
      <Text style={{ fontWeight: '700' }}>{text.slice(i, i + needle.length)}</Text>
      {text.slice(i + needle.length)}
    </Text>
  );
}

const INPUT_SIZE = 20;
const INPUT_MIN = 14;

/** The search field's type size: the full size, or smaller on a narrow window until the placeholder fits. */
function usePlaceholderFit(ref: RefObject<TextInput | null>, placeholder: string, width: number) {
  const [size, setSize] = useState(INPUT_SIZE);
  useLayoutEffect(() => {
    const el = pageElement(ref.current);
    if (!el || typeof document === 'undefined') return;
    const ctx = document.createElement('canvas').getContext('2d');
    if (!ctx) return;
    const cs = getComputedStyle(el);
    ctx.font = `${INPUT_SIZE}px ${cs.fontFamily}`;
    const room = el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
    const need = ctx.measureText(placeholder).width;
    setSize(room > 0 && need > room ? Math.max(INPUT_MIN, Math.floor(INPUT_SIZE * (room / need) * 10) / 10) : INPUT_SIZE);
  }, [ref, placeholder, width]);
  return size;
}

function Palette({ close }: { close: () => void }) {
  const { locale, uiScale } = useUi();
  const { accent } = useThemeColors();
  const router = useRouter();
  const win = useWindowDimensions();
  const tasks = useAppStore((s) => s.tasks);
  const habits = useAppStore((s) => s.habits);
  const goals = useAppStore((s) => s.goals);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const addTask = useAppStore((s) => s.addTask);
  const today = useTodayKey(dayStartHour);
  const [query, setQuery] = useState('');
  const [sel, setSel] = useState(0);
  const inputRef = useRef<TextInput>(null);
  // The palette answers Escape itself, with its other keys.
  const trap = useFocusTrap();
  const tx = t(PALETTE_TEXT, locale);
  const inputSize = usePlaceholderFit(inputRef, tx.placeholder, win.width);
  const rows = useMemo(
    () => paletteRows({ query, locale, tasks, habits, goals, today, dayStartHour, apple: IS_MAC }),
    [query, locale, tasks, habits, goals, today, dayStartHour],
  );
  const needle = query.trim().toLowerCase();
  const ids = useId();
  const optionId = (i: number) => `${ids}-o${i}`;
  // Rows in runs of one group each: a listbox holds options, or groups of them named by their label.
  const groups = useMemo(() => {
    const out: { group: PaletteRow['group']; rows: { row: PaletteRow; i: number }[] }[] = [];
    rows.forEach((row, i) => {
      const last = out[out.length - 1];
      if (last && last.group === row.group) last.rows.push({ row, i });
      else out.push({ group: row.group, rows: [{ row, i }] });
    });
    return out;
  }, [rows]);

  const run = (row: PaletteRow | undefined) => {
    if (!row) return;
    const a = row.action;
    if (a.kind === 'route') {
      close();
      holdKeysFor(a.href);
      router.push(a.href);
    } else if (a.kind === 'help') {
      close();
      useShortcutsHelp.getState().setOpen(true);
    } else {
      addTask({ title: a.title, difficulty: 'medium' });
      close();
    }
  };
  const state = { rows, sel, run, close };
  const live = useRef(state);
  live.current = state;

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const { rows: r, sel: s, run: go, close: shut } = live.current;
      const mod = IS_MAC ? e.metaKey : e.ctrlKey;
      if (e.key === 'Escape') shut();
      else if (e.key === 'ArrowDown') {
        if (r.length) setSel((s + 1) % r.length);
      } else if (e.key === 'ArrowUp') {
        if (r.length) setSel((s - 1 + r.length) % r.length);
      }
      else if (e.key === 'Enter') go(mod ? r.find((x) => x.action.kind === 'create') : r[s]);
      else return;
      e.preventDefault();
      e.stopPropagation();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [live]);

  const zoom = uiScale > 0 ? uiScale : 1;
  const hints = hasFinePointer && win.width >= 768;
  return (
    <View style={[styles.zoom, { width: win.width / zoom, height: win.height / zoom }, webStyle({ zoom })]}>
      <Backdrop onPress={close} />
      <View style={[styles.place, { paddingTop: (win.height / zoom) * 0.12 }]} pointerEvents="box-none">
        <View ref={trap} role="dialog" aria-modal aria-label={tx.placeholder} style={styles.card} {...dataSet({ commandPalette: '', fieldBox: '' })}>
          <View style={styles.searchRow} {...dataSet({ shortcutsOwn: '' })}>
            <ShellIcon name="search" size={22} color={TextColor.muted} />
            <TextInput
              autoFocus
              value={query}
              onChangeText={(v) => {
                setQuery(v);
                setSel(0);
              }}
              ref={inputRef}
              placeholder={tx.placeholder}
              placeholderTextColor={TextColor.muted}
              style={[styles.input, { fontSize: inputSize }]}
              aria-label={tx.placeholder}
              role="combobox"
              aria-expanded={rows.length > 0}
              aria-controls={`${ids}-list`}
              aria-autocomplete="list"
              aria-activedescendant={rows.length ? optionId(sel) : undefined}
            />
            {hasFinePointer && win.width >= 500 ? <Text style={styles.cap}>esc</Text> : null}
          </View>
          <ScrollView style={styles.list} keyboardShouldPersistTaps="handled" id={`${ids}-list`} aria-label={tx.placeholder} {...({ role: 'listbox' } as object)}>
            {groups.map(({ group, rows: members }) => (
              <View key={`${group}:${members[0].row.key}`} role="group" aria-labelledby={`${ids}-g${members[0].i}`}>
                <Text id={`${ids}-g${members[0].i}`} style={styles.groupLabel}>{tx.groups[group]}</Text>
                {members.map(({ row, i }) => {
                  const on = i === sel;
                  const fg = on ? accent.onPrimary : TextColor.primary;
                  return (
                    <Pressable
                      key={row.key}
                      id={optionId(i)}
                      role="option"
                      aria-selected={on}
                      onHoverIn={() => setSel(i)}
                      onPress={() => run(row)}
                      style={[styles.row, row.meta ? styles.rowMeta : null, on && { backgroundColor: accent.primary }]}
                      {...dataSet({ paletteRow: row.key })}
                    >
                      {row.check !== undefined ? (
                        <ShellIcon name={row.check ? 'check_circle' : 'radio_button_unchecked'} size={20} color={on ? fg : row.check ? Functional.success : TextColor.muted} />
                      ) : row.icon ? (
                        <ShellIcon name={row.icon} size={20} color={on ? fg : accent.primary} />
                      ) : null}
                      <View style={styles.rowText}>
                        <Highlight text={row.title} needle={row.highlight ? needle : ''} style={[styles.title, { color: fg }, on && styles.titleOn]} />
                        {row.meta ? (
                          <Text numberOfLines={1} style={[styles.meta, on && { color: fg }]}>
                            {row.meta}
                            {row.due ? (
                              <Text style={row.due.overdue && !on ? { color: Functional.danger } : null}>{` \u00b7 ${row.due.text}`}</Text>
                            ) : null}
                          </Text>
                        ) : null}
                      </View>
                      {row.xp !== undefined ? <Text style={[styles.xp, on && { color: fg }]}>{`+${row.xp} XP`}</Text> : null}
                      {row.keyHint && hints ? <Text style={[styles.cap, on && { color: fg }]}>{row.keyHint}</Text> : null}
                      {row.shortcut && hasFinePointer ? <Text style={[styles.cap, on && { color: fg }]}>{row.shortcut}</Text> : null}
                      {on && !row.shortcut && hasFinePointer ? <Text style={[styles.cap, { color: fg }]}>↵</Text> : null}
                    </Pressable>
                  );
                })}
              </View>
            ))}
          </ScrollView>
          {hasFinePointer ? (
            <View style={styles.footer}>
              {tx.footer(enterKeyName(IS_MAC)).map((f) => (
                <Text key={f} style={styles.footerText}>{f}</Text>
              ))}
            </View>
          ) : null}
        </View>
      </View>
    </View>
  );
}

export function CommandPalette() {
  const open = useCommandPalette((s) => s.open);
  const setOpen = useCommandPalette((s) => s.setOpen);
  if (!open) return null;
  return (
    <ModalLayer onRequestClose={() => setOpen(false)}>
      <View style={[StyleSheet.absoluteFill, { backgroundColor: 'rgba(0,0,0,0.22)' }]}>
        <Palette close={() => setOpen(false)} />
      </View>
    </ModalLayer>
  );
}

const styles = StyleSheet.create({
  zoom: { position: 'absolute', top: 0, left: 0 },
  place: { flex: 1, alignItems: 'center', paddingHorizontal: 16, paddingBottom: 24 },
  card: webStyle({ ...(OverlaySurface as object), width: '100%', maxWidth: 640, maxHeight: '80%', backgroundColor: Surface.elevated, overflow: 'hidden' }),
  searchRow: { height: 60, flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 18, borderBottomWidth: 0.5, borderBottomColor: Border.hover },
  input: webStyle({ flex: 1, fontSize: 20, fontFamily: Typography.body.fontFamily, color: TextColor.primary, outlineStyle: 'none' }),
  cap: { ...Typography.caption, color: TextColor.muted, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 5, paddingHorizontal: 5 },
  list: { padding: 6 },
  groupLabel: { ...Typography.caption, fontWeight: '600', color: TextColor.muted, paddingHorizontal: 12, paddingTop: 8, paddingBottom: 4 },
  row: { minHeight: 44, borderRadius: 9, flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 12 },
  rowMeta: { minHeight: 48 },
  rowText: { flex: 1, minWidth: 0 },
  title: { ...Typography.body },
  titleOn: { fontWeight: '500' },
  meta: { ...Typography.caption, color: TextColor.secondary },
  xp: { ...Typography.smallMed, color: Functional.xpGold },
  footer: { flexDirection: 'row', gap: 16, paddingHorizontal: 18, paddingVertical: 8, borderTopWidth: 0.5, borderTopColor: Border.hover },
  footerText: { ...Typography.caption, color: TextColor.muted },
});
