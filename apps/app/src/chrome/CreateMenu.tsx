// The create list shared by the title bar's dropdown and the phone's create sheet.
import { useCallback } from 'react';
import { StyleSheet, Text, View } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { BottomSheet, PressableScale, useMenuKeys, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { Surface, TextColor, Typography } from '@/theme';
import { ShellIcon } from './icons/ShellIcon';
import { CREATE_ICON, createKindLabel, createMenuOrder, createSteps, type CreateKind } from './nav';
import { useCreateMenu } from './stores';
import { holdKeysFor } from './typeAhead';
import { NAV_TEXT } from './texts';

export function useOpenCreate() {
  const router = useRouter();
  const path = usePathname();
  return useCallback(
    (kind: CreateKind) => {
      const steps = createSteps(kind, path);
      if ('params' in steps) {
        if (Object.keys(steps.params).length) router.setParams(steps.params);
      } else {
        // One push per turn: the browser history records each, so going back from the creation
        // screen lands on the list below it.
        if (steps.push.length) holdKeysFor(steps.push[steps.push.length - 1]);
        steps.push.forEach((href, i) => (i === 0 ? router.push(href) : setTimeout(() => router.push(href), 50 * i)));
      }
    },
    [router, path],
  );
}

export function CreateMenuList({ onPick, compact }: { onPick: (kind: CreateKind) => void; compact?: boolean }) {
  const path = usePathname();
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const keys = useMenuKeys();
  return (
    <View ref={keys} role="menu">
      {createMenuOrder(path).map((kind) => (
        <PressableScale
          key={kind}
          role="menuitem"
          onPress={() => onPick(kind)}
          scaleTo={0.98}
          hoverStyle={styles.hover}
          style={[styles.row, compact ? styles.compact : styles.full]}
          {...({ dataSet: { createKind: kind } } as object)}
        >
          <ShellIcon name={CREATE_ICON[kind]} size={compact ? 18 : 24} color={accent.primary} />
          <Text style={[styles.label, { fontSize: compact ? 14 : 16 }]}>{createKindLabel(kind, locale)}</Text>
        </PressableScale>
      ))}
    </View>
  );
}

export function CreateMenuSheet() {
  const open = useCreateMenu((s) => s.open);
  const hide = useCreateMenu((s) => s.hide);
  const openCreate = useOpenCreate();
  const { locale } = useUi();
  return (
    <BottomSheet open={open} onClose={hide} title={t(NAV_TEXT, locale).create}>
      <CreateMenuList
        onPick={(kind) => {
          hide();
          openCreate(kind);
        }}
      />
    </BottomSheet>
  );
}

const styles = StyleSheet.create({
  row: { flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 12, borderRadius: 8 },
  compact: { height: 34 },
  full: { height: 52, paddingHorizontal: 20 },
  hover: { backgroundColor: Surface.hover },
  label: { fontFamily: Typography.body.fontFamily, color: TextColor.primary },
});
