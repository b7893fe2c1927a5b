// "How this works": the sample system as a card, then the six sections, each with its table and, where
// the guided tour covers its subject on this platform, a way to start the tour there.
import { useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View, type LayoutChangeEvent, type NativeScrollEvent, type NativeSyntheticEvent } from 'react-native';
import { webStyle } from '@/components/web';
import { ProgressBar, SectionHeader, useThemeColors, useUi, XPBadge } from '@/components';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useShell } from '@/chrome/coach';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from '@/chrome/screen';
import { t } from '@/i18n';
import { startTour, STEPS, tourSections, type TourSection } from '@/tour';
import { Border, Surface, TextColor, Typography } from '@/theme';
import { DifficultyBadge } from './DifficultyBadge';
import { columnWidths, GUIDE, TOUR_SECTION_OF, type GuideSection, type GuideTable, type Showcase } from './guide';
import { fill, GUIDE_UI } from './texts';

const dataSet = (d: Record<string, string>) => ({ dataSet: d }) as object;

function ShowcaseCard({ s, label }: { s: Showcase; label: string }) {
  return (
    <View style={styles.card} role="group" aria-label={label} {...dataSet({ guideShowcase: '' })}>
      <Text role="heading" aria-level={2} style={styles.goalTitle}>
        {s.goalTitle}
      </Text>
      <Text style={styles.meta}>{`${s.sphere} · ${s.deadline}`}</Text>
      <ProgressBar percent={s.percent} done={s.percent >= 100} name={s.goalTitle} />
      <Text role="heading" aria-level={3} style={styles.planTitle}>
        {s.planTitle}
      </Text>
      {s.stages.map((stage, i) => (
        <View key={stage.title} style={[styles.stage, i > 0 && styles.ruled]}>
          <Text role="heading" aria-level={4} style={styles.stageTitle}>
            {stage.title}
          </Text>
          <ProgressBar percent={stage.percent} done={stage.percent >= 100} name={stage.title} />
          {stage.tasks.map((task) => (
            <View key={task.title} style={styles.task}>
              <Text style={styles.taskTitle}>{task.title}</Text>
              <DifficultyBadge difficulty={task.difficulty} />
              <XPBadge xp={task.xp} />
            </View>
          ))}
        </View>
      ))}
      <View style={[styles.lines, styles.ruled]}>
        <Text style={styles.body}>{s.habit}</Text>
        <Text style={styles.body}>{s.reward}</Text>
        <Text style={styles.caption}>{s.caption}</Text>
      </View>
    </View>
  );
}

/** Which ends of a sideways scroller hide more of its content: a table wider than the screen says so at that edge. */
function useMoreBeyond() {
  const [more, setMore] = useState({ start: false, end: false });
  const box = useRef({ x: 0, width: 0, content: 0 });
  const update = () => {
    const { x, width, content } = box.current;
    const next = { start: x > 1, end: x + width < content - 1 };
    setMore((m) => (m.start === next.start && m.end === next.end ? m : next));
  };
  return {
    more,
    onLayout: (e: LayoutChangeEvent) => {
      box.current.width = e.nativeEvent.layout.width;
      update();
    },
    onContentSizeChange: (w: number) => {
      box.current.content = w;
      update();
    },
    onScroll: (e: NativeSyntheticEvent<NativeScrollEvent>) => {
      box.current.x = e.nativeEvent.contentOffset.x;
      update();
    },
  };
}

function Table({ table, label }: { table: GuideTable; label: string }) {
  const widths = columnWidths(table);
  const last = widths.length - 1;
  const cell = (c: number) => [styles.cell, { width: widths[c] }, c === last && { flexGrow: 1 }];
  const { more, ...scroll } = useMoreBeyond();
  return (
    <View>
      <ScrollView horizontal {...scroll} scrollEventThrottle={32} style={styles.tableCard} contentContainerStyle={styles.tableScroll} {...({ tabIndex: 0 } as object)} role="region" aria-label={label}>
        <View role="table" aria-label={label} style={styles.table}>
          <View role="row" style={styles.row}>
            {table.head.map((h, c) => (
              <View key={c} role="columnheader" style={cell(c)}>
                <Text style={styles.head}>{h}</Text>
              </View>
            ))}
          </View>
          {table.rows.map((r, i) => (
            <View key={i} role="row" style={[styles.row, styles.ruled]}>
              {r.map((text, c) => (
                <View key={c} role="cell" style={cell(c)}>
                  <Text style={c === 0 ? styles.cellFirst : styles.cellText}>{text}</Text>
                </View>
              ))}
            </View>
          ))}
        </View>
      </ScrollView>
      {more.start ? <View pointerEvents="none" style={[styles.more, styles.moreStart]} {...({ dataSet: { moreBeyond: 'start' } } as object)} /> : null}
      {more.end ? <View pointerEvents="none" style={[styles.more, styles.moreEnd]} {...({ dataSet: { moreBeyond: 'end' } } as object)} /> : null}
    </View>
  );
}

function Section({ section, tour, onShowMe }: { section: GuideSection; tour: TourSection | null; onShowMe: (s: TourSection) => void }) {
  const { locale } = useUi();
  const ui = t(GUIDE_UI, locale);
  const { accent } = useThemeColors();
  return (
    <View style={styles.section} {...dataSet({ guideSection: section.id })}>
      <SectionHeader title={section.title} />
      {section.paragraphs.map((p) => (
        <Text key={p} style={styles.body}>
          {p}
        </Text>
      ))}
      {section.table ? <Table table={section.table} label={fill(ui.table, { section: section.title })} /> : null}
      {tour ? (
        <Pressable role="button" aria-label={fill(ui.showMeLabel, { section: section.title })} onPress={() => onShowMe(tour)} style={styles.showMe} {...dataSet({ guideShowMe: section.id })}>
          <Text style={[styles.showMeText, { color: accent.primary }]}>{ui.showMe}</Text>
        </Pressable>
      ) : null}
    </View>
  );
}

export interface GuideScreenProps {
  /** The tour sections this platform has; the tour's own by default. */
  sections?: readonly TourSection[];
}

export function GuideScreen({ sections }: GuideScreenProps) {
  const { locale } = useUi();
  const guide = t(GUIDE, locale);
  const ui = t(GUIDE_UI, locale);
  const { isMobile } = useBreakpoint();
  const shell = useShell();
  const scroll = useScrollMemory();
  const available = sections ?? tourSections(STEPS);
  const showMe = (section: TourSection) => startTour(tourSections(STEPS), section, shell);
  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && styles.contentMobile]} {...dataSet({ screen: 'guide' })}>
      <View style={styles.column}>
        <View style={styles.headBlock}>
          <PageHeader title={guide.title} />
          <Text style={styles.body}>{guide.intro}</Text>
        </View>
        <ShowcaseCard s={guide.showcase} label={ui.sample} />
        {guide.sections.map((section) => {
          const tour = TOUR_SECTION_OF[section.id];
          return <Section key={section.id} section={section} tour={available.includes(tour) ? tour : null} onShowMe={showMe} />;
        })}
      </View>
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1, backgroundColor: Surface.canvas },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 64 },
  column: { width: '100%', maxWidth: 720, alignSelf: 'center', gap: 24 },
  headBlock: { gap: 8 },
  body: { ...Typography.body, color: TextColor.primary },
  caption: { ...Typography.small, color: TextColor.secondary },
  meta: { ...Typography.small, color: TextColor.secondary },
  card: { backgroundColor: Surface.card, borderRadius: 12, padding: 16, gap: 10, borderWidth: 0.5, borderColor: Border.hairline },
  goalTitle: { ...Typography.h2, color: TextColor.primary },
  planTitle: { ...Typography.h3, color: TextColor.primary, marginTop: 6 },
  stage: { gap: 8, paddingTop: 10 },
  ruled: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  stageTitle: { ...Typography.smallMed, color: TextColor.primary },
  task: { flexDirection: 'row', alignItems: 'center', gap: 8, flexWrap: 'wrap' },
  taskTitle: { ...Typography.small, color: TextColor.primary, flexShrink: 1, flexGrow: 1, flexBasis: 160 },
  lines: { gap: 6, paddingTop: 10 },
  section: { gap: 10 },
  tableCard: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline },
  tableScroll: { flexGrow: 1 },
  // The edge that hides more of a table fades out, so the cut column reads as scrolled away, not as the end.
  // Kept inside the focus ring, which is drawn just within the table's edge.
  more: { position: 'absolute', top: 4, bottom: 4, width: 28 },
  moreStart: webStyle({ left: 4, borderTopLeftRadius: 8, borderBottomLeftRadius: 8, backgroundImage: `linear-gradient(to left, transparent, ${Surface.card})` }),
  moreEnd: webStyle({ right: 4, borderTopRightRadius: 8, borderBottomRightRadius: 8, backgroundImage: `linear-gradient(to right, transparent, ${Surface.card})` }),
  table: { flexGrow: 1 },
  row: { flexDirection: 'row' },
  cell: { paddingHorizontal: 12, paddingVertical: 8, flexShrink: 0 },
  head: { ...Typography.smallMed, color: TextColor.secondary },
  cellFirst: { ...Typography.smallMed, color: TextColor.primary },
  cellText: { ...Typography.small, color: TextColor.primary },
  showMe: { alignSelf: 'flex-start', paddingVertical: 4, borderRadius: 6 },
  showMeText: { ...Typography.bodyMed },
});
