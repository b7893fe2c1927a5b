// The two floating cards of the bottom corner: the install offer (browser tab only) and the update card
// (desktop shell only). Each reports the space it takes, so the root layout can pad its content.
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { Pressable, StyleSheet, Text, View, useWindowDimensions, type LayoutChangeEvent } from 'react-native';
import { usePathname } from 'expo-router';
import { useSafeAreaInsets } from 'react-native-safe-area-context';
import { Icon, ProgressBar, useUi, type IconName } from '@/components';
import { dataSet, webStyle } from '@/components/web';
import { t } from '@/i18n';
import { openExternalUrl } from '@/chrome/screen';
import { TAB_BAR_HEIGHT } from '@/chrome/tabs';
import { readLocal, writeLocal } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import { AccentColor, Border, OnAccentColor, OverlaySurface, Surface, TextColor, Typography } from '@/theme';
import { useTourStartStore, useTourStore } from '@/tour';
import { cardContent, updatesSupported, useUpdateStore } from '@/update';
import { INSTALL_TEXT, type InstallTexts } from './cardTexts';
import {
  automationHoldsInstall, browserInstallTarget, DISMISSED_KEY, downloadBase, getInstallPromptState, installCardShows, installOptions, promptInstall, subscribeInstallPrompt,
  type InstallTarget,
} from './install';

export interface CardProps {
  isMobile: boolean;
  onReserve: (space: number) => void;
}

/** Reports the card's height plus its gap while it shows, 0 once it is gone. */
function useReserve(shown: boolean, isMobile: boolean, onReserve: (space: number) => void) {
  const [height, setHeight] = useState(0);
  const space = shown && height > 0 ? height + (isMobile ? 8 : 16) : 0;
  const last = useRef(onReserve);
  last.current = onReserve;
  useEffect(() => last.current(space), [space]);
  useEffect(() => () => last.current(0), []);
  return (e: LayoutChangeEvent) => setHeight(Math.round(e.nativeEvent.layout.height));
}

function CardFrame({ isMobile, onLayout, children, install }: { isMobile: boolean; onLayout: (e: LayoutChangeEvent) => void; children: ReactNode; install?: boolean }) {
  const insets = useSafeAreaInsets();
  const place = isMobile ? { left: 10, right: 10, bottom: TAB_BAR_HEIGHT + 8 + insets.bottom } : { right: 16, bottom: 16, width: 360, maxWidth: '100%' as const };
  return (
    <View onLayout={onLayout} style={[styles.card, place]} {...dataSet(install ? { installCard: '' } : { updateCard: '' })}>
      {children}
    </View>
  );
}

/** A line of text with an icon where its {icon} mark stands. */
function IconLine({ text, icon }: { text: string; icon: IconName }) {
  const [before, after = ''] = text.split('{icon}');
  return (
    <View style={styles.iconLine}>
      {before ? <Text style={styles.body}>{before}</Text> : null}
      <Icon name={icon} size={18} color={TextColor.primary} />
      {after ? <Text style={styles.body}>{after}</Text> : null}
    </View>
  );
}

function titleFor(target: InstallTarget, tx: InstallTexts) {
  return target === 'ios' ? tx.iosTitle : target === 'android' ? tx.androidTitle : tx.desktopTitle;
}

export function InstallCard({ isMobile, onReserve }: CardProps) {
  const { locale } = useUi();
  const tx = t(INSTALL_TEXT, locale);
  const path = usePathname();
  const { height } = useWindowDimensions();
  const prompt = useSyncExternalStore(subscribeInstallPrompt, getInstallPromptState, getInstallPromptState);
  const [dismissed, setDismissed] = useState(() => readLocal(DISMISSED_KEY) === '1' || automationHoldsInstall());
  const startOpen = useTourStartStore((s) => s.open);
  const tourRun = useTourStore((s) => s.run !== null);
  const tourBusy = startOpen || tourRun;
  const target = browserInstallTarget(prompt.standalone);
  const options = installOptions(target, prompt.canPrompt, prompt.webInstalled, downloadBase());
  const shown = installCardShows({ desktopShell: isDesktopShell(), dismissed, target, options, path, tourBusy, windowHeight: height });
  const onLayout = useReserve(shown, isMobile, onReserve);
  if (!shown || !target) return null;
  const dismiss = () => {
    writeLocal(DISMISSED_KEY, '1');
    setDismissed(true);
  };
  const download = options.download;
  return (
    <CardFrame isMobile={isMobile} onLayout={onLayout} install>
      <View style={[styles.column, target === 'android' && styles.columnWide]}>
        <Text role="heading" aria-level={3} style={styles.title}>{titleFor(target, tx)}</Text>
        {target === 'ios' ? (
          <>
            <IconLine text={tx.iosShare} icon="ios_share" />
            <IconLine text={tx.iosAdd} icon="add_box" />
            <Text style={styles.note}>{tx.remindersIos}</Text>
          </>
        ) : target === 'android' ? (
          // Without an APK to offer the card speaks of the web app alone.
          prompt.canPrompt && download ? <Text style={styles.body}>{tx.androidChoice}</Text> : (
            <>
              <Text style={styles.body}>{tx.androidWeb}</Text>
              {download ? <Text style={styles.body}>{tx.androidApk}</Text> : null}
            </>
          )
        ) : (
          <Text style={styles.body}>{tx[target]}</Text>
        )}
        {download || options.web === 'prompt' ? (
          <View style={styles.buttons}>
            {download ? (
              <Pressable role="button" style={styles.accent} onPress={() => {
                dismiss();
                void openExternalUrl(download);
              }}>
                <Text style={styles.accentText}>{target === 'android' ? tx.downloadApk : tx.download}</Text>
              </Pressable>
            ) : null}
            {options.web === 'prompt' ? (
              <Pressable role="button" style={styles.outlined} onPress={() => void promptInstall()}>
                <Text style={styles.outlinedText}>{tx.installWeb}</Text>
              </Pressable>
            ) : null}
          </View>
        ) : null}
      </View>
      <Pressable role="button" aria-label={tx.dismiss} onPress={dismiss} style={styles.close} hitSlop={8}>
        <Icon name="close" size={16} color={TextColor.secondary} />
      </Pressable>
    </CardFrame>
  );
}

export function UpdateCard({ isMobile, onReserve }: CardProps) {
  const { locale } = useUi();
  const phase = useUpdateStore((s) => s.phase);
  const version = useUpdateStore((s) => s.version);
  const progress = useUpdateStore((s) => s.progress);
  const error = useUpdateStore((s) => s.error);
  const content = updatesSupported() ? cardContent({ phase, version, progress, error }, locale) : null;
  const onLayout = useReserve(content !== null, isMobile, onReserve);
  if (!content) return null;
  const action = content.action;
  return (
    <CardFrame isMobile={isMobile} onLayout={onLayout}>
      <View style={styles.row}>
        <View style={styles.column}>
          <View style={styles.titleRow}>
            <Text role="heading" aria-level={3} aria-live="polite" numberOfLines={2} style={[styles.title, styles.shrink]}>{content.title}</Text>
            {content.percentLabel ? <Text style={styles.percent}>{content.percentLabel}</Text> : null}
          </View>
          {content.subtitle ? <Text style={styles.body}>{content.subtitle}</Text> : null}
        </View>
        {action ? (
          <Pressable role="button" style={styles.accent} onPress={() => {
            const store = useUpdateStore.getState();
            void (action.kind === 'restart' ? store.restart() : store.update());
          }}>
            <Text style={styles.accentText}>{action.label}</Text>
          </Pressable>
        ) : null}
      </View>
      {content.percent !== undefined ? (
        <View style={styles.bar}>
          <ProgressBar percent={content.percent} name={content.title} />
        </View>
      ) : null}
    </CardFrame>
  );
}

const styles = StyleSheet.create({
  card: webStyle({ ...(OverlaySurface as object), position: 'absolute', zIndex: 30, backgroundColor: Surface.elevated, padding: 16 }),
  row: { flexDirection: 'row', alignItems: 'center', gap: 12 },
  column: { flex: 1, minWidth: 0, gap: 6, paddingRight: 20 },
  columnWide: { paddingRight: 8 },
  titleRow: { flexDirection: 'row', alignItems: 'baseline', gap: 8 },
  shrink: { flexShrink: 1 },
  title: { ...Typography.bodyMed, color: TextColor.primary },
  percent: { ...Typography.mono, color: TextColor.secondary },
  body: { ...Typography.caption, color: TextColor.secondary },
  note: { ...Typography.caption, color: TextColor.muted },
  iconLine: { flexDirection: 'row', alignItems: 'center', flexWrap: 'wrap', gap: 4 },
  buttons: { flexDirection: 'row', flexWrap: 'wrap', gap: 8, marginTop: 6 },
  accent: { minHeight: 36, paddingHorizontal: 14, borderRadius: 8, alignItems: 'center', justifyContent: 'center', backgroundColor: AccentColor },
  accentText: { ...Typography.bodyMed, color: OnAccentColor },
  outlined: { minHeight: 36, paddingHorizontal: 14, borderRadius: 8, alignItems: 'center', justifyContent: 'center', borderWidth: 1, borderColor: Border.hover },
  outlinedText: { ...Typography.bodyMed, color: TextColor.primary },
  close: { position: 'absolute', top: 8, right: 8, width: 28, height: 28, alignItems: 'center', justifyContent: 'center', borderRadius: 14 },
  bar: { marginTop: 10 },
});
