// The phone's top bar: back, the title the screen published, the agent and create buttons and the
// account menu.
import { memo, useEffect, useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { useSafeAreaInsets } from 'react-native-safe-area-context';
import { DropdownLayer, PressableScale, RevealView, useMenuKeys, useUi } from '@/components';
import { dataSet, webStyle } from '@/components/web';
import { addWindowListener, hasDom } from '@/platform/env';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import { AccentColor, Border, Shadow, Surface, TextColor, Typography } from '@/theme';
import { useCoachTarget } from './coach';
import { useDevicePrefs } from '@/platform/prefs';
import { ShellIcon } from './icons/ShellIcon';
import { archiveItem, bottomItems } from './nav';
import { useNavHistory } from './navHistory';
import { useTopBarTitleStore } from './screen';
import { useCreateMenu } from './stores';
import { isTabRoot } from './tabs';
import { NAV_LABELS, NAV_TEXT } from './texts';
import { parentRoute, type AppHref } from '@/routes';

export const MOBILE_TOP_BAR_HEIGHT = 48;
export const MOBILE_BAR_OVERLAP = 12;

// Stops of the fade under the bar: fraction of the fade part, opacity.
const FADE: [number, number][] = [
  [0, 1], [0.19, 0.738], [0.34, 0.541], [0.47, 0.382], [0.565, 0.278], [0.65, 0.194], [0.73, 0.126],
  [0.802, 0.075], [0.861, 0.042], [0.91, 0.021], [0.952, 0.008], [0.982, 0.002], [1, 0],
];
export function fadeGradient(barH: number, canvas: string): string {
  const total = barH + 16;
  const r = barH / total;
  const stops = FADE.map(([f, a]) => `color-mix(in srgb, ${canvas} ${Math.round(a * 1000) / 10}%, transparent) ${((r + f * (1 - r)) * 100).toFixed(2)}%`);
  return `linear-gradient(to bottom, ${canvas} 0%, ${stops.join(', ')})`;
}

export const MobileTopBar = memo(function MobileTopBar() {
  const { locale } = useUi();
  const insets = useSafeAreaInsets();
  const path = usePathname();
  const router = useRouter();
  const nav = useNavHistory();
  const tabs = useDevicePrefs((s) => s.tabBar.tabs);
  const title = useTopBarTitleStore((s) => s.node);
  const titleKey = useTopBarTitleStore((s) => s.key);
  const showCreate = useCreateMenu((s) => s.show);
  const name = useAppStore((s) => s.profile.name.trim());
  const createRef = useCoachTarget('create');
  const [menu, setMenu] = useState(false);
  const menuKeys = useMenuKeys();
  useEffect(() => {
    if (!menu || !hasDom) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setMenu(false);
    addWindowListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [menu]);
  const tx = t(NAV_TEXT, locale);
  // A screen below a tab root always has a way back: through history, or up to its parent route
  // when it was opened directly (a link, a reload).
  const back = !isTabRoot(path, tabs) && (nav.canGoBack || path.split('/').filter(Boolean).length > 1);
  const goBack = () => {
    if (nav.canGoBack) nav.goBack();
    else router.replace(parentRoute(path));
  };
  const barH = MOBILE_TOP_BAR_HEIGHT + insets.top;
  const go = (href: AppHref) => path !== href && router.push(href);
  return (
    <>
      <View pointerEvents="none" style={[styles.fade, { height: barH + 16 }, webStyle({ backgroundImage: fadeGradient(barH, Surface.canvas) })]} {...dataSet({ topBarFade: '' })} />
      {/* The phone's header: the screen's title and the bar's buttons sit in the banner landmark. */}
      <View role="banner" style={[styles.bar, { height: barH, paddingTop: insets.top + 4 }]} {...dataSet({ mobileTopBar: '' })}>
        {back ? (
          <Pressable role="button" aria-label={tx.back} onPress={goBack} style={styles.icon}>
            <ShellIcon name="chevron_left" size={26} color={AccentColor} />
          </Pressable>
        ) : null}
        <RevealView key={titleKey} fromY={6} duration={260} style={[styles.title, !back && styles.titleNoBack]}>
          {title}
        </RevealView>
        <View style={styles.capsule}>
          <Pressable role="button" aria-label={t(NAV_LABELS, locale).agent} onPress={() => go('/agent')} style={({ pressed }) => [styles.icon, pressed && styles.pressed]}>
            <ShellIcon name="wand_stars" size={22} color={TextColor.primary} />
          </Pressable>
          <Pressable ref={createRef} role="button" aria-label={tx.create} onPress={showCreate} style={({ pressed }) => [styles.icon, pressed && styles.pressed]}>
            <ShellIcon name="add" size={24} color={TextColor.primary} />
          </Pressable>
        </View>
        <PressableScale role="button" aria-label={tx.accountMenu} scaleTo={0.92} onPress={() => setMenu((m) => !m)} style={styles.account}>
          <View style={styles.avatar}>
            {name ? <Text style={styles.avatarText}>{name[0].toUpperCase()}</Text> : <ShellIcon name="person" size={18} color={TextColor.secondary} />}
          </View>
        </PressableScale>
      </View>
      {menu ? (
        <>
          <Pressable accessible={false} focusable={false} tabIndex={-1} aria-hidden style={styles.backdrop} onPress={() => setMenu(false)} {...dataSet({ shortcutsBlock: '' })} />
          <DropdownLayer onClose={() => setMenu(false)}>
            <RevealView ref={menuKeys} fromY={-8} fromScale={0.96} duration={120} role="menu" aria-label={tx.accountMenu} style={[styles.menu, { top: barH + 4 }]}>
              {[archiveItem(locale), ...bottomItems(locale)].map((item) => (
                <Pressable key={item.href} role="menuitem" onPress={() => { setMenu(false); go(item.href); }} style={({ hovered }) => [styles.menuRow, hovered && styles.menuHover]}>
                  <ShellIcon name={item.symbol.web} size={20} color={AccentColor} />
                  <Text style={styles.menuText}>{item.label}</Text>
                </Pressable>
              ))}
            </RevealView>
          </DropdownLayer>
        </>
      ) : null}
    </>
  );
});

const styles = StyleSheet.create({
  fade: { position: 'absolute', top: 0, left: 0, right: 0, zIndex: 54 },
  bar: { position: 'relative', zIndex: 55, flexDirection: 'row', alignItems: 'center', paddingHorizontal: 8, gap: 6 },
  title: { flex: 1, minWidth: 0 },
  titleNoBack: { marginLeft: 4 },
  capsule: webStyle({
    height: 38, borderRadius: 19, flexDirection: 'row', alignItems: 'center', backgroundColor: Surface.card, borderWidth: 0.5,
    borderColor: Border.hairline, boxShadow: Shadow.control,
  }),
  icon: { width: 40, height: 38, alignItems: 'center', justifyContent: 'center' },
  pressed: { opacity: 0.5 },
  account: { width: 44, height: 44, alignItems: 'center', justifyContent: 'center' },
  avatar: { width: 34, height: 34, borderRadius: 17, backgroundColor: Surface.card, alignItems: 'center', justifyContent: 'center', borderWidth: 0.5, borderColor: Border.hover },
  avatarText: { ...Typography.h3, color: TextColor.primary },
  backdrop: webStyle({ position: 'fixed', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: 'rgba(0,0,0,0.2)', zIndex: 56 }),
  menu: webStyle({
    position: 'absolute', right: 16, width: 200, zIndex: 57, padding: 4, backgroundColor: Surface.elevated, borderRadius: 12,
    borderWidth: 0.5, borderColor: Border.hover, boxShadow: Shadow.float,
  }),
  menuRow: { height: 44, flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 12, borderRadius: 8 },
  menuHover: { backgroundColor: Surface.hover },
  menuText: { ...Typography.body, color: TextColor.primary },
});
