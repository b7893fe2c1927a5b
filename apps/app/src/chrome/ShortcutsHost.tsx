// The window-wide key listener, the global shortcut handlers and the shortcut sheet.
import { memo, useCallback, useEffect, useMemo, useRef } from 'react';
import { ScrollView, StyleSheet, Text, View, Pressable, useWindowDimensions } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { Dialog, focusToastAction, useUi } from '@/components';
import { dataSet } from '@/components/web';
import { t } from '@/i18n';
import { hasDom, IS_MAC } from '@/platform/env';
import { useAppStore } from '@/store';
import { clampUiScale, Border, TextColor, Typography } from '@/theme';
import { useOpenCreate } from './CreateMenu';
import { useDevicePrefs } from '@/platform/prefs';
import { useMacAppMenu } from './appMenu';
import { createMenuOrder, type CreateKind } from './nav';
import {
  bindingParts, createMatcher, focusContext, readDialogState, GO_TARGET, hasShortcutHandler, registerShortcutHandlers, runShortcut, shortcutById,
  shortcutLabel, SHORTCUTS, SHORTCUT_UI, type ShortcutGroup,
} from './shortcuts';
import { useCommandPalette, useShortcutsHelp } from './stores';
import type { AppHref } from '@/routes';

/** Registers handlers for shortcut ids while mounted, always calling their latest version. */
export function useShortcutHandlers(map: Record<string, (() => void) | undefined>) {
  const ref = useRef(map);
  ref.current = map;
  useEffect(() => registerShortcutHandlers(ref), []);
}

/** What is open on the page, read at each key press. */
export const dialogState = (doc: Document = document) => readDialogState(doc, useShortcutsHelp.getState().open);

export const nextZoom = (scale: number | undefined, step: number) => clampUiScale((scale || 1) + step);

export function ShortcutsHost({ onToggleSidebar }: { onToggleSidebar?: () => void }) {
  const router = useRouter();
  const path = usePathname();
  const openCreate = useOpenCreate();
  const setUiScale = useDevicePrefs((s) => s.setUiScale);
  const updateSettings = useAppStore((s) => s.updateSettings);
  const zoomTo = (v: number) => {
    setUiScale(v);
    updateSettings({ uiScale: v });
  };
  const go = useCallback((href: AppHref) => path !== href && router.push(href), [path, router]);
  const handlers: Record<string, (() => void) | undefined> = {
    sidebar: onToggleSidebar,
    palette: () => {
      const open = !useCommandPalette.getState().open;
      if (open) useShortcutsHelp.getState().setOpen(false);
      useCommandPalette.getState().setOpen(open);
    },
    help: () => {
      const open = !useShortcutsHelp.getState().open;
      if (open) useCommandPalette.getState().setOpen(false);
      useShortcutsHelp.getState().setOpen(open);
    },
    newItem: () => openCreate(createMenuOrder(path)[0]),
    zoomIn: () => zoomTo(nextZoom(useAppStore.getState().settings.uiScale, 0.05)),
    zoomOut: () => zoomTo(nextZoom(useAppStore.getState().settings.uiScale, -0.05)),
    zoomReset: () => zoomTo(1),
    toastAction: () => void focusToastAction(),
  };
  for (const [id, href] of Object.entries(GO_TARGET)) handlers[id] = () => go(href);
  useShortcutHandlers(handlers);

  useEffect(() => {
    if (!hasDom) return;
    const matcher = createMatcher({ apple: IS_MAC, isActive: hasShortcutHandler });
    const onKey = (e: KeyboardEvent) => {
      const focus = focusContext(e.target);
      const open = dialogState();
      const id = matcher.handle(e, {
        ...open,
        typing: focus.typing,
        modal: open.modal || focus.layer,
        foreignModal: open.foreignModal || focus.foreignLayer,
      });
      if (!id) return;
      e.preventDefault();
      if (e.repeat && !shortcutById(id)?.repeat) return;
      runShortcut(id, 'key');
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const menuOps = useMemo(
    () => ({
      fire: (id: string) => {
        const s = shortcutById(id);
        if (!s) return;
        const st = dialogState();
        if (st.foreignModal && s.ownDialogOnly) return;
        if (st.modal && !s.keys.some((b) => b.mod)) return;
        runShortcut(id, 'menu');
      },
      openCreate: (kind: CreateKind) => !dialogState().modal && openCreate(kind),
      push: (route: AppHref) => !dialogState().modal && go(route),
    }),
    [openCreate, go],
  );
  useMacAppMenu(menuOps);

  return <ShortcutsSheet />;
}

const COLUMNS: ShortcutGroup[][] = [['general', 'fields'], ['go'], ['schedule']];

function Caps({ id }: { id: string }) {
  const { locale } = useUi();
  const tx = t(SHORTCUT_UI, locale);
  const s = shortcutById(id)!;
  return (
    <View style={styles.caps}>
      {s.keys.map((b, i) => (
        <View key={i} style={styles.caps}>
          {i > 0 ? <Text style={styles.joiner}>{tx.or}</Text> : null}
          {b.steps.length > 1
            ? b.steps.map((step, j) => (
                <View key={j} style={styles.caps}>
                  {j > 0 ? <Text style={styles.joiner}>{tx.then}</Text> : null}
                  <Text style={styles.cap}>{step.label}</Text>
                </View>
              ))
            : bindingParts(b, IS_MAC).map((p) => <Text key={p} style={styles.cap}>{p}</Text>)}
        </View>
      ))}
    </View>
  );
}

// Drawn again only for its own state (not with the host at every route change); the list is built
// only while the sheet is open.
export const ShortcutsSheet = memo(function ShortcutsSheet() {
  const open = useShortcutsHelp((s) => s.open);
  const setOpen = useShortcutsHelp((s) => s.setOpen);
  const { locale, uiScale } = useUi();
  const { height } = useWindowDimensions();
  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [open, setOpen]);
  const tx = t(SHORTCUT_UI, locale);
  return (
    <Dialog visible={open} onDismiss={() => setOpen(false)} maxWidth={960} maxHeight={(height * 0.9) / (uiScale || 1)} label={tx.title}>
      <View style={styles.head} {...dataSet({ shortcutsOwn: '' })}>
        <Text role="heading" aria-level={2} style={styles.title}>{tx.title}</Text>
        <Pressable role="button" onPress={() => setOpen(false)} style={styles.close}>
          <Text style={styles.closeText}>{tx.close}</Text>
        </Pressable>
      </View>
      <ShortcutsList />
    </Dialog>
  );
});

function ShortcutsList() {
  const { locale } = useUi();
  const tx = t(SHORTCUT_UI, locale);
  return (
    <>
      {/* A Tab stop of its own, so the arrow and page keys scroll the list on a small screen. */}
      <ScrollView contentContainerStyle={styles.body} focusable aria-label={tx.title} {...({ role: 'region' } as object)}>
        <View style={styles.columns}>
          {COLUMNS.map((groups) => (
            <View key={groups.join()} style={styles.column}>
              {groups.map((g) => (
                <View key={g} style={styles.group}>
                  <Text style={styles.groupTitle}>{tx.groups[g]}</Text>
                  {g === 'go' ? <Text style={styles.hint}>{tx.hintGo}</Text> : g === 'schedule' ? <Text style={styles.hint}>{tx.hintSchedule}</Text> : null}
                  {SHORTCUTS.filter((s) => s.group === g).map((s) => (
                    <View key={s.id} style={styles.row}>
                      <Text style={styles.desc}>{shortcutLabel(s.id, locale)}</Text>
                      <Caps id={s.id} />
                    </View>
                  ))}
                </View>
              ))}
            </View>
          ))}
        </View>
        <Text style={styles.note}>{tx.note}</Text>
      </ScrollView>
    </>
  );
}

const styles = StyleSheet.create({
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 20, paddingTop: 18, paddingBottom: 8 },
  title: { ...Typography.h1, color: TextColor.primary },
  close: { paddingHorizontal: 12, paddingVertical: 6, borderRadius: 8, borderWidth: 0.5, borderColor: Border.hover },
  closeText: { ...Typography.smallMed, color: TextColor.primary },
  body: { paddingHorizontal: 20, paddingBottom: 20, gap: 16 },
  columns: { flexDirection: 'row', flexWrap: 'wrap', gap: 24 },
  column: { flexGrow: 1, flexBasis: 260, minWidth: 260, gap: 16 },
  group: { gap: 6 },
  groupTitle: { ...Typography.h3, color: TextColor.primary },
  hint: { ...Typography.caption, color: TextColor.muted },
  row: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12, minHeight: 28 },
  desc: { flex: 1, ...Typography.small, color: TextColor.secondary },
  caps: { flexDirection: 'row', alignItems: 'center', gap: 4 },
  cap: { ...Typography.caption, fontWeight: '600', color: TextColor.primary, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 5, paddingHorizontal: 6, minWidth: 22, textAlign: 'center' },
  joiner: { ...Typography.caption, color: TextColor.muted },
  note: { ...Typography.caption, color: TextColor.muted },
});
