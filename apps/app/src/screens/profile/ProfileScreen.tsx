// The profile: name, level ring and rank, XP growth over 7 or 30 days, XP by life area, six counters
// and the eight achievements. The name is the only thing edited here.
import { useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { Button, ButtonRow, Dialog, DialogBody, EmptyState, Icon, ProgressBar, ProgressRing, SectionHeader, Segmented, SphereDot, useThemeColors, useUi } from '@/components';
import { GrowthChart, groupThin, type GrowthMode } from '@/components/charts';
import { formatPercent, t } from '@/i18n';
import { formatHourLabel, plural, rankLabel } from '@/rules';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory, useTodayKey } from '@/chrome/screen';
import { useDevicePrefs } from '@/platform/prefs';
import { useAppStore } from '@/store';
import { Border, ContentMaxWidth, Fonts, Functional, Rank, Surface, TextColor, Typography } from '@/theme';
import { NO_STATS_TEXT, PERIOD_TEXT } from '../stats/texts';
import { deriveAchievements, EARLY_BIRD_HOUR, growth, profileFigures, xpBySphereRows } from './logic';
import { ACHIEVEMENT_TEXT, DAY_FORMS, fill, PROFILE_TEXT } from './texts';
import { webStyle } from '@/components/web';

export function ProfileScreen() {
  const { locale } = useUi();
  const tx = t(PROFILE_TEXT, locale);
  const { accent, tint } = useThemeColors();
  const { isNarrow, isMobile } = useBreakpoint();
  const mobile = useIsMobileShell();
  const scroll = useScrollMemory();
  const name = useAppStore((s) => s.profile.name);
  const habits = useAppStore((s) => s.habits);
  const goals = useAppStore((s) => s.goals);
  const tasks = useAppStore((s) => s.tasks);
  const plans = useAppStore((s) => s.plans);
  const stages = useAppStore((s) => s.stages);
  const ledger = useAppStore((s) => s.ledger);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const pauseRanges = useAppStore((s) => s.settings.pauseRanges);
  const timeFormat = useDevicePrefs((s) => s.timeFormat);
  const today = useTodayKey(dayStartHour);
  const [period, setPeriod] = useState<'7d' | '30d'>('30d');
  const [mode, setMode] = useState<GrowthMode>('graph');
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState('');

  const data = useMemo(() => ({ goals, plans, stages, tasks, habits, ledger }), [goals, plans, stages, tasks, habits, ledger]);
  const f = useMemo(() => profileFigures(data, today, pauseRanges), [data, today, pauseRanges]);
  const achievements = useMemo(() => deriveAchievements(data), [data]);
  const sphereRows = useMemo(() => xpBySphereRows(ledger, spheres), [ledger, spheres]);
  const g = useMemo(() => growth(ledger, today, period === '7d' ? 7 : 30, dayStartHour), [ledger, today, period, dayStartHour]);
  const px = t(PERIOD_TEXT, locale);
  const ex = t(NO_STATS_TEXT, locale);
  const ach = t(ACHIEVEMENT_TEXT, locale);
  const earned = achievements.filter((a) => a.earned);
  const ordered = [...earned, ...achievements.filter((a) => !a.earned)];
  const maxSphere = Math.max(1, sphereRows[0]?.xp ?? 1);
  const rank = f.level.rank.id;

  const openName = () => {
    setDraft(useAppStore.getState().profile.name);
    setEditing(true);
  };
  const saveName = () => {
    useAppStore.getState().setProfileName(draft.trim());
    setEditing(false);
  };

  const profileCard = (
    <View style={[styles.card, styles.profileCard, isMobile && styles.fullWidth]} {...({ dataSet: { profileCard: '', totalXp: String(f.totalXp), level: String(f.level.level) } } as object)}>
      <View style={[styles.avatar, { backgroundColor: tint }]}>
        <Icon name="person" size={44} color={accent.primary} />
      </View>
      <Pressable role="button" onPress={openName} style={styles.nameBlock}>
        <Text numberOfLines={2} style={[styles.name, !name && { color: accent.primary }]}>
          {name || tx.addName}
        </Text>
        <Text style={[styles.rank, { color: Rank[rank] }]}>{rankLabel(rank, locale)}</Text>
      </Pressable>
      <ProgressRing size={160} strokeWidth={12} progress={f.level.progressPercent} name={fill(tx.levelRing, { level: f.level.level, percent: formatPercent(f.level.progressPercent, locale) })}>
        <Text style={styles.levelNum}>{f.level.level}</Text>
        <Text style={styles.levelWord}>{tx.level}</Text>
      </ProgressRing>
      <Text style={styles.mono}>{fill(tx.xpLine, { into: groupThin(f.level.xpIntoLevel), next: groupThin(f.level.xpForNext) })}</Text>
      <Text style={styles.caption}>{fill(tx.remaining, { remaining: groupThin(f.remaining), level: f.level.level + 1 })}</Text>
      <View style={styles.chips}>
        <View style={styles.chip} aria-label={`${tx.streak}: ${f.topStreak} ${plural(f.topStreak, locale, DAY_FORMS)}`}>
          <Icon name="local_fire_department" size={16} color={Functional.xpGold} />
          <Text style={styles.chipText}>
            {f.topStreak} {plural(f.topStreak, locale, DAY_FORMS)}
          </Text>
        </View>
        <View style={styles.chip}>
          <Text style={[styles.chipText, { color: Functional.xpGold }]}>{groupThin(f.totalXp)}</Text>
          <Text style={styles.chipText}>{tx.totalXp}</Text>
        </View>
      </View>
      <Button label={tx.editProfile} tone="tint" onPress={openName} />
    </View>
  );

  const growthCard = (
    <View style={[styles.card, styles.growthCard]}>
      <View style={styles.growthHead}>
        <Text role="heading" aria-level={2} style={styles.cardTitle}>
          {tx.growth}
        </Text>
        <View style={styles.switches}>
          <Segmented items={[{ id: 'graph' as GrowthMode, label: tx.graph }, { id: 'candles' as GrowthMode, label: tx.candles }]} value={mode} onChange={setMode} />
          <Segmented items={[{ id: '7d' as const, label: px.d7 }, { id: '30d' as const, label: px.d30 }]} value={period} onChange={setPeriod} />
        </View>
      </View>
      {f.totalXp === 0 ? <EmptyState icon="bar_chart" title={ex.title} subtitle={ex.subtitle} /> : <GrowthChart values={g.values} days={g.days} title={tx.growthChart} mode={mode} />}
      <View style={styles.divider} />
      <Text role="heading" aria-level={2} style={styles.cardTitle}>
        {tx.bySphere}
      </Text>
      {sphereRows.length === 0 ? (
        <Text style={styles.caption}>{tx.noXp}</Text>
      ) : (
        sphereRows.map((r) => (
          <View key={r.sphere.id} style={styles.sphereRow} {...({ dataSet: { sphereXp: r.sphere.id, xp: String(r.xp) } } as object)}>
            <View style={styles.between}>
              <SphereDot sphereId={r.sphere.id} spheres={spheres} />
              <Text style={styles.gold}>{groupThin(r.xp)} XP</Text>
            </View>
            <ProgressBar percent={(r.xp * 100) / maxSphere} name={`${r.sphere.name}: ${groupThin(r.xp)} XP`} />
          </View>
        ))
      )}
    </View>
  );

  const counters: [string, string, string][] = [
    ['totalXp', tx.totalXp, groupThin(f.totalXp)],
    ['coins', tx.coins, String(f.coinBalance)],
    ['goalsCompleted', tx.goalsCompleted, String(f.goalsCompleted)],
    ['tasksClosed', tx.tasksClosed, String(f.tasksClosed)],
    ['activeGoals', tx.activeGoals, String(f.activeGoals)],
    ['activeHabits', tx.activeHabits, String(f.activeHabits)],
  ];
  const hour = formatHourLabel(EARLY_BIRD_HOUR, timeFormat);

  return (
    <>
      <ScrollView
        {...scroll}
        style={styles.fill}
        contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]}
        {...({ dataSet: { screen: 'profile' } } as object)}
      >
        <View style={styles.column}>
          <PageHeader title={tx.title} />
          <View style={[styles.mainRow, isMobile && styles.stack]}>
            {profileCard}
            {growthCard}
          </View>
          <View style={styles.group}>
            <SectionHeader title={tx.statistics} />
            <View style={styles.grid}>
              {counters.map(([id, label, value]) => (
                <View key={id} style={[styles.card, styles.cell]} {...({ dataSet: { counter: id, value } } as object)}>
                  <Text style={[styles.cellValue, id === 'totalXp' && { color: Functional.xpGold }]}>{value}</Text>
                  <Text style={styles.caption}>{label}</Text>
                </View>
              ))}
            </View>
          </View>
          <View style={styles.group}>
            <SectionHeader title={tx.achievements} count={fill(tx.earnedOf, { earned: earned.length, all: achievements.length })} />
            <View style={styles.grid}>
              {ordered.map((a) => {
                const text = ach[a.id];
                return (
                  <View key={a.id} style={[styles.card, styles.achCell]} {...({ dataSet: { achievement: a.id, earned: String(a.earned), progress: String(a.progress) } } as object)}>
                    <Icon name="trophy" size={24} color={a.earned ? Functional.xpGold : TextColor.muted} />
                    <Text numberOfLines={2} style={[styles.achTitle, !a.earned && { color: TextColor.secondary }]}>
                      {text.title}
                      {a.earned ? <Text style={styles.srOnly}>{` (${tx.earned})`}</Text> : null}
                    </Text>
                    <Text style={styles.caption}>{fill(text.description, { hour })}</Text>
                    {a.earned ? null : (
                      <ProgressBar
                        percent={(a.progress * 100) / a.target}
                        name={`${text.title}: ${fill(tx.progressOf, { progress: a.progress, target: a.target })}`}
                        label={<Text style={styles.caption}>{fill(tx.progressOf, { progress: a.progress, target: a.target })}</Text>}
                      />
                    )}
                  </View>
                );
              })}
            </View>
          </View>
        </View>
      </ScrollView>
      <Dialog visible={editing} onDismiss={() => setEditing(false)} label={tx.nameTitle}>
        <DialogBody title={tx.nameTitle}>
          <TextInput
            value={draft}
            onChangeText={setDraft}
            autoFocus
            placeholder={tx.namePlaceholder}
            placeholderTextColor={TextColor.muted}
            aria-label={tx.nameTitle}
            onSubmitEditing={saveName}
            style={styles.input}
          />
          <ButtonRow>
            <Button label={tx.cancel} tone="tint" onPress={() => setEditing(false)} />
            <Button label={tx.save} onPress={saveName} />
          </ButtonRow>
        </DialogBody>
      </Dialog>
    </>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 24 },
  mainRow: { flexDirection: 'row', gap: 16, alignItems: 'flex-start' },
  stack: { flexDirection: 'column', alignItems: 'stretch' },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, padding: 16, gap: 12 },
  profileCard: { width: 360, alignItems: 'center' },
  fullWidth: { width: '100%' },
  growthCard: { flex: 1, minWidth: 0, alignSelf: 'stretch' },
  avatar: { width: 88, height: 88, borderRadius: 44, alignItems: 'center', justifyContent: 'center' },
  nameBlock: { alignItems: 'center', gap: 2, paddingHorizontal: 8, borderRadius: 8 },
  name: { ...Typography.h2, color: TextColor.primary, textAlign: 'center' },
  rank: { ...Typography.smallMed, fontWeight: '600' },
  levelNum: { fontFamily: Fonts.mono, fontSize: 40, lineHeight: 46, fontWeight: '700', color: TextColor.primary },
  levelWord: { ...Typography.caption, color: TextColor.secondary },
  mono: { ...Typography.bodyMed, fontFamily: Fonts.mono, color: TextColor.primary, fontVariant: ['tabular-nums'] },
  caption: { ...Typography.small, color: TextColor.secondary },
  chips: { flexDirection: 'row', flexWrap: 'wrap', gap: 8, justifyContent: 'center' },
  chip: { flexDirection: 'row', alignItems: 'center', gap: 6, height: 30, paddingHorizontal: 10, borderRadius: 15, backgroundColor: Surface.hover },
  chipText: { ...Typography.smallMed, color: TextColor.primary, fontVariant: ['tabular-nums'] },
  growthHead: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', justifyContent: 'space-between', gap: 8 },
  switches: { flexDirection: 'row', flexWrap: 'wrap', gap: 8 },
  cardTitle: { ...Typography.bodyMed, fontWeight: '600', color: TextColor.primary },
  divider: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
  sphereRow: { gap: 6 },
  between: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 8 },
  gold: { ...Typography.smallMed, fontFamily: Fonts.mono, color: Functional.xpGold, fontVariant: ['tabular-nums'] },
  group: { gap: 8 },
  grid: { flexDirection: 'row', flexWrap: 'wrap', gap: 12 },
  cell: { flexGrow: 1, flexBasis: '30%', minWidth: 140, gap: 4 },
  cellValue: { fontFamily: Fonts.mono, fontSize: 24, lineHeight: 30, fontWeight: '700', color: TextColor.primary, fontVariant: ['tabular-nums'] },
  achCell: { flexGrow: 1, flexBasis: '22%', minWidth: 160, gap: 6 },
  achTitle: { ...Typography.bodyMed, fontWeight: '600', color: TextColor.primary },
  srOnly: { position: 'absolute', width: 1, height: 1, overflow: 'hidden', opacity: 0 },
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
});
