// Settings rows and groups, section header, filter row, empty state, not-found page, the "no deadline"
// marker, the life-area dot and the side-panel glyph.
import { type ReactNode } from 'react';
import { ActivityIndicator, Pressable, StyleSheet, Text, View, type StyleProp, type TextStyle, type ViewStyle } from 'react-native';
import Svg, { Rect } from 'react-native-svg';
import { t, type TextTable } from '@/i18n';
import { NO_DEADLINE } from '@/rules/progress';
import type { LifeSphere } from '@/rules/types';
import { Border, Functional, Radius, sphereColor, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { Icon, type IconName } from './icons/Icon';
import { RevealView } from './motion';
import { useThemeColors, useUi } from './UiContext';
import type { AppHref } from '@/routes';

const TEXT: TextTable<{ notFoundSubtitle: string; goBack: string }> = {
  en: { notFoundSubtitle: 'It may have been deleted here or on another device.', goBack: 'Go back' },
  ru: { notFoundSubtitle: 'Возможно, это удалили здесь или на другом устройстве.', goBack: 'Назад' },
  uk: { notFoundSubtitle: 'Можливо, це видалили тут або на іншому пристрої.', goBack: 'Назад' },
  ro: { notFoundSubtitle: 'Poate a fost șters aici sau pe alt dispozitiv.', goBack: 'Înapoi' },
  de: { notFoundSubtitle: 'Es wurde vielleicht hier oder auf einem anderen Gerät gelöscht.', goBack: 'Zurück' },
  fr: { notFoundSubtitle: 'Il a peut-être été supprimé ici ou sur un autre appareil.', goBack: 'Retour' },
  es: { notFoundSubtitle: 'Puede que se haya eliminado aquí o en otro dispositivo.', goBack: 'Volver' },
};

/**
 * The level of a title drawn in the content of a screen that also names itself in the phone's top bar: there the
 * bar holds the screen's level-one heading, and the content's title comes one below it.
 */
export function useContentTitleLevel(): 1 | 2 {
  return useUi().isMobile ? 2 : 1;
}

/** A section's label, one level below the screen's title. */
export function SectionHeader({ title, count, tone = 'neutral' }: { title: string; count?: number | string; tone?: 'neutral' | 'danger' }) {
  const { isMobile } = useUi();
  return (
    <View style={styles.sectionHeader}>
      <Text role="heading" aria-level={2} style={[styles.h2, isMobile && styles.h2Phone]}>
        {title}
      </Text>
      {count !== undefined ? <Text style={[styles.count, tone === 'danger' && { color: Functional.danger }]}>{count}</Text> : null}
    </View>
  );
}

export function SettingsSection({ title, raised, children }: { title: string; raised?: boolean; children?: ReactNode }) {
  return (
    <View style={[styles.section, raised && styles.raised]}>
      <SectionHeader title={title} />
      {children}
    </View>
  );
}

export function SettingsGroup({ clip = true, raised, children }: { clip?: boolean; raised?: boolean; children?: ReactNode }) {
  return <View style={[styles.group, clip && styles.clip, raised && styles.raised]}>{children}</View>;
}

export const RowDivider = () => <View style={styles.divider} />;

export interface SettingRowProps {
  leading?: ReactNode;
  title: string;
  desc?: string;
  control?: ReactNode;
  stacked?: boolean;
  help?: ReactNode;
  danger?: boolean;
  onPress?: () => void;
  children?: ReactNode;
}

export function SettingRow({ leading, title, desc, control, stacked, help, danger, onPress, children }: SettingRowProps) {
  const head = (
    <>
      <View style={styles.rowHead}>
        {leading ?? null}
        <View style={styles.rowText}>
          <View style={styles.rowTitleLine}>
            <Text numberOfLines={2} style={[styles.rowTitle, danger && { color: Functional.danger }]}>
              {title}
            </Text>
            {help ?? null}
          </View>
          {desc ? <Text style={styles.rowDesc}>{desc}</Text> : null}
        </View>
        {!stacked && control ? <View style={styles.rowControl}>{control}</View> : null}
        {onPress ? <Icon name="chevron_right" size={20} color={TextColor.dim} /> : null}
      </View>
      {stacked && control ? <View style={styles.stackedControl}>{control}</View> : null}
      {children}
    </>
  );
  if (!onPress) return <View style={styles.row}>{head}</View>;
  return (
    <Pressable role="button" onPress={onPress} style={({ pressed }) => [styles.row, pressed && { backgroundColor: Surface.hover }]}>
      {head}
    </Pressable>
  );
}

export interface RowButtonProps {
  label: string;
  onPress: () => void;
  disabled?: boolean;
  busy?: boolean;
  tone?: 'accent' | 'danger';
}

export function RowButton({ label, onPress, disabled, busy, tone = 'accent' }: RowButtonProps) {
  const { accent, tint } = useThemeColors();
  const color = tone === 'danger' ? Functional.danger : accent.primary;
  const inactive = disabled || busy;
  return (
    <Pressable
      role="button"
      aria-label={label}
      aria-busy={busy}
      disabled={inactive}
      onPress={onPress}
      style={[styles.rowButton, { backgroundColor: tone === 'danger' ? withAlpha(Functional.danger, 0.12) : tint }, inactive && styles.half]}
    >
      {busy ? <ActivityIndicator size="small" color={color} /> : <Text style={[styles.rowButtonText, { color }]}>{label}</Text>}
    </Pressable>
  );
}

/** A wrapping row of chips. */
export function FilterRow({ style, children }: { style?: StyleProp<ViewStyle>; children?: ReactNode }) {
  return <View style={[styles.filterRow, style]}>{children}</View>;
}

export interface EmptyStateProps {
  icon?: IconName;
  title: string;
  subtitle?: string;
  actionLabel?: string;
  onAction?: () => void;
  accent?: boolean;
  /** The title is the page's own heading (a page with nothing else on it), at this level (1 unless given). */
  pageTitle?: boolean | 1 | 2;
}

export function EmptyState({ icon = 'inbox', title, subtitle, actionLabel, onAction, accent, pageTitle }: EmptyStateProps) {
  const { accent: pair } = useThemeColors();
  return (
    <RevealView duration={260} style={styles.empty}>
      <Icon name={icon} size={32} color={TextColor.dim} />
      <Text style={styles.emptyTitle} {...(pageTitle ? { role: 'heading' as const, 'aria-level': pageTitle === true ? 1 : pageTitle } : {})}>
        {title}
      </Text>
      {subtitle ? <Text style={styles.emptySubtitle}>{subtitle}</Text> : null}
      {actionLabel && onAction ? (
        <Pressable role="button" onPress={onAction} style={styles.emptyAction}>
          <Text style={[styles.emptyActionText, { color: accent ? pair.primary : TextColor.primary }]}>{actionLabel}</Text>
        </Pressable>
      ) : null}
    </RevealView>
  );
}

/** The page of a detail screen whose item is gone. */
/** A page's level-one heading that is not drawn (the page shows its title in another form, such as a field). */
export function HiddenHeading({ children }: { children: string }) {
  return (
    <Text role="heading" aria-level={1} style={styles.hidden}>
      {children}
    </Text>
  );
}

export function NotFound({ title, fallback }: { title: string; fallback: AppHref }) {
  const { locale, goBack, replace } = useUi();
  const tx = t(TEXT, locale);
  // Shown by detail screens, which name themselves in the phone's top bar.
  const level = useContentTitleLevel();
  return (
    <View style={styles.notFound}>
      <EmptyState
        icon="search_off"
        title={title}
        pageTitle={level}
        subtitle={tx.notFoundSubtitle}
        actionLabel={tx.goBack}
        onAction={() => {
          if (!goBack()) replace(fallback);
        }}
      />
    </View>
  );
}

// Only the first letter: German nouns keep their capital ("keine Frist").
const lowerFirst = (s: string, locale: string) => s.slice(0, 1).toLocaleLowerCase(locale) + s.slice(1);

export function NoDeadline() {
  const { locale } = useUi();
  return (
    <View style={styles.inlineRow}>
      <Icon name="all_inclusive" size={14} color={TextColor.secondary} />
      <Text style={styles.noDeadline}>{lowerFirst(t(NO_DEADLINE, locale), locale)}</Text>
    </View>
  );
}

export interface SphereDotProps {
  sphereId?: string | null;
  spheres: readonly Pick<LifeSphere, 'id' | 'name' | 'colorKey'>[];
  showLabel?: boolean;
  labelStyle?: StyleProp<TextStyle>;
}

export function SphereDot({ sphereId, spheres, showLabel = true, labelStyle }: SphereDotProps) {
  const sphere = sphereId ? spheres.find((s) => s.id === sphereId) : undefined;
  if (!sphere) return null;
  return (
    <View style={styles.sphereDot}>
      <View style={[styles.dot, { backgroundColor: sphereColor(sphere.colorKey) }]} />
      {showLabel ? (
        <Text numberOfLines={1} style={[styles.sphereLabel, labelStyle]}>
          {sphere.name}
        </Text>
      ) : null}
    </View>
  );
}

export function PanelGlyph() {
  const stroke = { style: { stroke: TextColor.secondary } } as object;
  const fill = { style: { fill: TextColor.secondary } } as object;
  return (
    <Svg width={14} height={11} viewBox="0 0 14 11" aria-hidden>
      <Rect x={0.75} y={0.625} width={12.75} height={9.75} rx={2} strokeWidth={1.5} fill="none" {...stroke} />
      <Rect x={4.1} y={0.625} width={1.5} height={9.75} {...fill} />
    </Svg>
  );
}

const styles = StyleSheet.create({
  hidden: { position: 'absolute', width: 1, height: 1, overflow: 'hidden', opacity: 0 },
  h2: { ...Typography.h2, color: TextColor.primary },
  h2Phone: { fontSize: 20, lineHeight: 25 },
  sectionHeader: { flexDirection: 'row', alignItems: 'baseline', gap: 8 },
  count: { fontSize: 15, lineHeight: 20, fontWeight: '500', fontFamily: Typography.body.fontFamily, color: TextColor.secondary },
  section: { gap: 8 },
  raised: { zIndex: 40 },
  group: { backgroundColor: Surface.card, borderRadius: Radius.card },
  clip: { overflow: 'hidden' },
  divider: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 16 },
  row: { minHeight: 44, paddingHorizontal: 16, paddingVertical: 10, justifyContent: 'center' },
  rowHead: { flexDirection: 'row', alignItems: 'center', gap: 12 },
  rowText: { flexGrow: 1, flexShrink: 1, flexBasis: 140, gap: 2 },
  rowTitleLine: { flexDirection: 'row', alignItems: 'center', gap: 6 },
  rowTitle: { fontSize: 15, lineHeight: 20, fontFamily: Typography.body.fontFamily, color: TextColor.primary, flexShrink: 1 },
  rowDesc: { ...Typography.small, color: TextColor.secondary },
  rowControl: { marginLeft: 'auto' },
  stackedControl: { marginTop: 8 },
  rowButton: { height: 32, borderRadius: 10, paddingHorizontal: 14, alignItems: 'center', justifyContent: 'center', alignSelf: 'flex-start' },
  rowButtonText: { fontSize: 15, lineHeight: 20, fontWeight: '500', fontFamily: Typography.body.fontFamily },
  half: { opacity: 0.5 },
  filterRow: { flexDirection: 'row', flexWrap: 'wrap', gap: 8 },
  empty: { alignItems: 'center', gap: 8, paddingVertical: 48 },
  emptyTitle: { ...Typography.h3, color: TextColor.secondary, textAlign: 'center' },
  emptySubtitle: { ...Typography.small, color: TextColor.secondary, maxWidth: 360, textAlign: 'center' },
  emptyAction: { minHeight: 44, justifyContent: 'center', paddingHorizontal: 12 },
  emptyActionText: { ...Typography.bodyMed },
  notFound: { flex: 1, backgroundColor: Surface.canvas, justifyContent: 'center' },
  inlineRow: { flexDirection: 'row', alignItems: 'center', gap: 4 },
  noDeadline: { fontSize: 13, lineHeight: 17, fontStyle: 'italic', fontFamily: Typography.small.fontFamily, color: TextColor.secondary },
  sphereDot: { flexDirection: 'row', alignItems: 'center', gap: 6, flexShrink: 1 },
  dot: { width: 8, height: 8, borderRadius: 4 },
  sphereLabel: { ...Typography.caption, color: TextColor.secondary },
});
