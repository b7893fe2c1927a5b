// Statistics: XP per day over 7 or 30 days, the balance between life areas, deadlines met, task
// throughput, quality ratings and the currency totals. It only reads the store.
import { useMemo, useState } from 'react';
import { ScrollView, StyleSheet, Text, View } from 'react-native';
import { EmptyState, ProgressBar, SectionHeader, Segmented, SphereDot, useOnOpenedAgain, useUi } from '@/components';
import { groupThin, XpBarChart } from '@/components/charts';
import { formatPercent, t } from '@/i18n';
import { DIFFICULTY_LABELS, QUALITY_LABELS, QUALITY_LEVELS } from '@/rules';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { ProgressPage, useProgressSection } from '@/chrome/progress';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory, useTodayKey } from '@/chrome/screen';
import { useAppStore } from '@/store';
import { Border, ContentMaxWidth, Fonts, Functional, Surface, TextColor, Typography } from '@/theme';
import { statsBase, statsForPeriod, type Period } from './logic';
import { fill, NO_STATS_TEXT, PERIOD_TEXT, STATS_TEXT } from './texts';

export function StatsScreen() {
  const { locale } = useUi();
  const tx = t(STATS_TEXT, locale);
  const px = t(PERIOD_TEXT, locale);
  const ex = t(NO_STATS_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const progress = useProgressSection();
  const scroll = useScrollMemory();
  const ledger = useAppStore((s) => s.ledger);
  const tasks = useAppStore((s) => s.tasks);
  const spheres = useAppStore((s) => s.spheres);
  const goals = useAppStore((s) => s.goals);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const today = useTodayKey(dayStartHour);
  const [period, setPeriod] = useState<Period>('30d');
  useOnOpenedAgain(() => setPeriod('30d'));
  const periodCoach = useCoachTarget('stats.period');

  const base = useMemo(() => statsBase({ ledger, tasks, spheres, goals, dayStartHour, today }), [ledger, tasks, spheres, goals, dayStartHour, today]);
  const p = useMemo(() => statsForPeriod(base, period), [base, period]);
  const diff = t(DIFFICULTY_LABELS, locale);
  const qual = t(QUALITY_LABELS, locale);
  const ratings = base.quality.rough + base.quality.ok + base.quality.great;
  const top = base.balance[0]?.xp ?? 1;

  const periodSwitch = (
    <View ref={periodCoach} {...({ dataSet: { statsPeriod: period } } as object)}>
      <Segmented
        items={[
          { id: '7d' as Period, label: px.d7 },
          { id: '30d' as Period, label: px.d30 },
        ]}
        value={period}
        onChange={setPeriod}
      />
    </View>
  );

  let body: React.ReactNode;
  if (base.empty) {
    body = <EmptyState icon="bar_chart" title={ex.title} subtitle={ex.subtitle} />;
  } else {
    body = (
      <>
        <View style={styles.group}>
          <SectionHeader title={tx.xp} />
          <View style={styles.card}>
            <Text style={styles.big} {...({ dataSet: { statXpTotal: String(p.xpTotal) } } as object)}>
              {groupThin(p.xpTotal)} <Text style={styles.bigUnit}>XP</Text>
            </Text>
            <XpBarChart values={p.xp} days={p.days} title={tx.xpPerDay} />
          </View>
        </View>
        <View style={styles.pair}>
          <View style={[styles.card, styles.half]} {...({ dataSet: { statBalance: '' } } as object)}>
            <Text role="heading" aria-level={2} style={styles.cardTitle}>
              {tx.sphereBalance}
            </Text>
            {base.balance.length === 0 ? (
              <Text style={styles.caption}>{tx.noXp}</Text>
            ) : (
              <>
                {base.balance.map((r) => (
                  <View key={r.sphere.id} style={styles.sphereRow} {...({ dataSet: { sphereXp: r.sphere.id, xp: String(r.xp) } } as object)}>
                    <View style={styles.between}>
                      <SphereDot sphereId={r.sphere.id} spheres={spheres} />
                      <Text style={styles.gold}>{groupThin(r.xp)} XP</Text>
                    </View>
                    <ProgressBar percent={(r.xp * 100) / top} name={`${r.sphere.name}: ${groupThin(r.xp)} XP`} />
                  </View>
                ))}
                {base.untouched.map((s) => (
                  <Text key={s.id} style={styles.caption}>
                    {fill(tx.untouched, { name: s.name })}
                  </Text>
                ))}
              </>
            )}
          </View>
          <View style={[styles.card, styles.half]} {...({ dataSet: { statDeadlines: `${base.onTime}/${base.late}` } } as object)}>
            <Text role="heading" aria-level={2} style={styles.cardTitle}>
              {tx.deadlines}
            </Text>
            {base.onTime + base.late === 0 ? (
              <Text style={styles.caption}>{tx.noDeadlines}</Text>
            ) : (
              <>
                <View style={styles.between}>
                  <Text style={styles.value}>{fill(tx.onTimeLate, { onTime: groupThin(base.onTime), late: groupThin(base.late) })}</Text>
                  <Text style={styles.value}>{formatPercent(base.onTimePercent, locale)}</Text>
                </View>
                <ProgressBar percent={base.onTimePercent} done={base.onTimePercent >= 100} name={tx.deadlines} />
              </>
            )}
          </View>
        </View>
        <View style={styles.group}>
          <SectionHeader title={tx.tasks} />
          <View style={styles.card} {...({ dataSet: { statTasks: `${p.created}/${p.done}` } } as object)}>
            <Row label={tx.created} value={groupThin(p.created)} />
            <Row label={tx.done} value={groupThin(p.done)} />
            <Row label={tx.doneVsCreated} value={p.doneVsCreated === null ? '-' : formatPercent(p.doneVsCreated, locale)} />
            <Row label={tx.avgDifficulty} value={p.averageDifficulty ? diff[p.averageDifficulty] : '-'} last />
          </View>
        </View>
        <View style={styles.group}>
          <SectionHeader title={tx.quality} />
          <View style={styles.card}>
            {ratings === 0 ? (
              <Text style={styles.caption}>{tx.noRatings}</Text>
            ) : (
              <>
                {QUALITY_LEVELS.map((q) => (
                  <Row key={q} label={qual[q]} value={groupThin(base.quality[q])} />
                ))}
                <Text style={styles.caption}>
                  {fill(tx.rough, { percent: formatPercent(base.roughPercent, locale) })} · {tx.ratingNote}
                </Text>
              </>
            )}
          </View>
        </View>
        <View style={styles.group}>
          <SectionHeader title={tx.currency} />
          <View style={styles.card} {...({ dataSet: { statTotals: `${base.totals.totalXp}/${base.totals.coinBalance}/${base.totals.heldXp}` } } as object)}>
            <Row label={tx.totalXp} value={`${groupThin(base.totals.totalXp)} XP`} gold />
            <Row label={tx.coins} value={String(base.totals.coinBalance)} />
            <Row label={tx.held} value={`${groupThin(base.totals.heldXp)} XP`} gold last />
          </View>
        </View>
      </>
    );
  }

  return (
    <ScrollView
      {...scroll}
      style={styles.fill}
      contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]}
      {...({ dataSet: { screen: 'stats' } } as object)}
    >
      <ProgressPage state={progress} style={styles.column}>
        <PageHeader title={progress.hosted ? progress.title : tx.title} right={periodSwitch} />
        {body}
      </ProgressPage>
    </ScrollView>
  );
}

function Row({ label, value, gold, last }: { label: string; value: string; gold?: boolean; last?: boolean }) {
  return (
    <View style={[styles.row, !last && styles.rowLine]}>
      <Text style={styles.rowLabel}>{label}</Text>
      <Text style={[styles.value, gold && { color: Functional.xpGold }]}>{value}</Text>
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 24 },
  group: { gap: 8 },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, padding: 16, gap: 12 },
  pair: { flexDirection: 'row', flexWrap: 'wrap', gap: 16 },
  half: { flexGrow: 1, flexBasis: 280, minWidth: 280 },
  cardTitle: { ...Typography.bodyMed, fontWeight: '600', color: TextColor.primary },
  big: { fontFamily: Fonts.mono, fontSize: 32, lineHeight: 38, fontWeight: '700', color: Functional.xpGold, fontVariant: ['tabular-nums'] },
  bigUnit: { fontSize: 16, fontWeight: '600' },
  caption: { ...Typography.small, color: TextColor.secondary },
  sphereRow: { gap: 6 },
  between: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 8 },
  gold: { ...Typography.smallMed, fontFamily: Fonts.mono, color: Functional.xpGold, fontVariant: ['tabular-nums'] },
  value: { ...Typography.bodyMed, fontFamily: Fonts.mono, color: TextColor.primary, fontVariant: ['tabular-nums'] },
  row: { flexDirection: 'row', justifyContent: 'space-between', alignItems: 'center', paddingVertical: 8, gap: 12 },
  rowLine: { borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  rowLabel: { ...Typography.body, color: TextColor.secondary, flexShrink: 1 },
});
