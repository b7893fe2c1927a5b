// The component gallery: every shared component in one page. Query: theme (a palette name), scale
// (UI scale), locale, open=dialog|sheet|date|picker|toast, bench=cards|divs (1,000 rows for timing).
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { isLocale } from '@/i18n';
import { endOfLogicalDay, todayKey as rulesTodayKey } from '@/rules/dates';
import { webStyle } from '@/components/web';
import { applyFontVariables, applyThemeVariables, clampUiScale, Surface, TextColor, Typography } from '@/theme';
import {
  BottomSheet, CheckList, Checkbox, DateField, DeadlineField, Dialog, EmptyState, FieldLabel, HelpHint, MonthCalendar, NoDeadline,
  PanelGlyph, ProgressBar, ProgressLabel, ProgressRing, ProgressSections, RowButton, RowDivider, SectionHeader, Segmented,
  SegmentedPills, SettingRow, SettingsGroup, SettingsSection, SphereDot, SpherePicker, TaskCard, Toast, Toggle, UiProvider,
  XPBadge, XPInline, registerHelpTopics, useToast, type TaskCardTask,
} from '@/components';

const q = new URLSearchParams(location.search);
const theme = q.get('theme') ?? 'dark';
const uiScale = clampUiScale(Number(q.get('scale') ?? 1));
const locale = isLocale(q.get('locale')) ? (q.get('locale') as 'en') : 'en';
const open = q.get('open');
const bench = q.get('bench');

applyThemeVariables(theme);
applyFontVariables('system');
// For the browser checks: switch the palette as the root layout does on a theme change.
Object.assign(window, { __setTheme: (t: string) => applyThemeVariables(t) });
document.body.style.background = 'var(--tallowind-surface-canvas)';
registerHelpTopics({ en: { escrow: { title: 'Hold XP until the stage closes', body: 'A task inside a stage pays part of its XP at once and holds the rest until the stage is done.' } } });

const spheres = [
  { id: 's1', name: 'Health', colorKey: 'health' as const },
  { id: 's2', name: 'Career', colorKey: 'career' as const },
  { id: 's3', name: 'Finance', colorKey: 'finance' as const },
];
const today = rulesTodayKey(4);
const baseTask: TaskCardTask = { id: 't', title: '', status: 'open', kind: 'single', difficulty: 'easy', xp: 15, checkIns: [], currentCount: 0 };
const noop = () => {};
const actions = { completeTask: noop, reopenTask: noop, checkInStreak: noop };

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <View style={styles.section}>
      <Text style={styles.sectionTitle}>{title}</Text>
      {children}
    </View>
  );
}

function Gallery() {
  const [on, setOn] = useState(true);
  const [checked, setChecked] = useState(false);
  const [seg, setSeg] = useState<'day' | 'week' | 'month'>('week');
  const [pill, setPill] = useState('medium');
  const [date, setDate] = useState('10.03.2026 09:30');
  const [dated, setDated] = useState(true);
  const [deadline, setDeadline] = useState('');
  const [pickerOpen, setPickerOpen] = useState(open === 'picker');
  const [sphere, setSphere] = useState('s1');
  const [anchor, setAnchor] = useState(`${today.slice(0, 7)}-01`);
  const [picked, setPicked] = useState<string | null>(today);
  const { toast, showToast } = useToast();
  useEffect(() => {
    if (open === 'toast') showToast('Task deleted', noop);
  }, [showToast]);
  const yesterday = new Date(Date.now() - 86400000 * 2).toISOString();
  return (
    <ScrollView contentContainerStyle={styles.page}>
      <Section title="Task cards">
        <TaskCard task={{ ...baseTask, id: 'a', title: 'Write the quarterly report', sphereId: 's2', difficulty: 'hard', xp: 40, deadline: endOfLogicalDay(today, 4) }} spheres={spheres} todayKey={today} actions={actions} />
        <TaskCard task={{ ...baseTask, id: 'b', title: 'Call the dentist', sphereId: 's1', deadline: yesterday }} spheres={spheres} todayKey={today} actions={actions} />
        <TaskCard task={{ ...baseTask, id: 'c', title: 'Run 5 km', kind: 'streak', difficulty: 'medium', xp: 25, targetCount: 10, currentCount: 4 }} spheres={spheres} todayKey={today} actions={actions} />
        <TaskCard task={{ ...baseTask, id: 'd', title: 'Pay the rent', status: 'done', sphereId: 's3', difficulty: 'trivial', xp: 0 }} spheres={spheres} todayKey={today} actions={actions} />
      </Section>
      <Section title="Controls">
        <View style={styles.row}>
          <Toggle value={on} onValueChange={setOn} label="Escrow" />
          <Toggle value={!on} onValueChange={(v) => setOn(!v)} label="Other" />
          <Checkbox checked={checked} onPress={() => setChecked(!checked)} label="Done" />
          <Checkbox checked onPress={noop} label="Checked" />
          <Segmented items={[{ id: 'day', label: 'Day' }, { id: 'week', label: 'Week' }, { id: 'month', label: 'Month' }]} value={seg} onChange={setSeg} />
        </View>
        <SegmentedPills
          options={[{ key: 'easy', label: 'Easy' }, { key: 'medium', label: 'Medium' }, { key: 'hard', label: 'Hard', color: 'var(--tallowind-difficulty-hard, #FF8A3D)' }]}
          value={pill}
          onChange={setPill}
        />
        <FieldLabel label="Title" required hint="What exactly will be done" />
        <SpherePicker label="Life area" spheres={spheres} selectedId={sphere} onSelect={setSphere} open={pickerOpen} onOpenChange={setPickerOpen} />
        <View style={styles.row}>
          <View style={{ width: 260 }}>
            <DateField value={date} onChangeText={setDate} includeTime />
          </View>
          <DateField value={date} onChangeText={setDate} compact />
        </View>
        <DeadlineField dated={dated} onDatedChange={setDated} value={deadline} onChangeText={setDeadline} invalid={dated && !deadline} />
        <CheckList
          title="Goal check"
          verdict="Fair"
          tone="fair"
          items={[
            { id: '1', label: 'A clear finish line', ok: true, hint: 'Say what done looks like' },
            { id: '2', label: 'A deadline', ok: false, hint: 'Pick a date to aim for' },
            { id: '3', label: 'It matters to me', ok: false, manual: true },
          ]}
        />
      </Section>
      <Section title="Progress and XP">
        <ProgressBar name="Run 21 km" percent={65} label={<ProgressLabel percent={65} detail="13 of 20" />} />
        <ProgressBar name="Read 12 books" percent={100} done />
        <View style={styles.row}>
          <ProgressRing progress={72} size={96}>
            <Text style={styles.ringText}>72</Text>
          </ProgressRing>
          <ProgressRing progress={100} size={64} strokeWidth={6} done />
          <XPBadge xp={40} trailingWord="today" />
          <XPBadge xp={0} />
          <XPInline xp={25} />
        </View>
      </Section>
      <Section title="Month calendar">
        <View style={{ width: 266 }}>
          <MonthCalendar anchor={anchor} onAnchorChange={setAnchor} selected={picked} todayKey={today} onPick={setPicked} />
        </View>
      </Section>
      <Section title="Settings rows">
        <ProgressSections sections={[{ id: 'goals', label: 'Goals', icon: 'flag' }, { id: 'rewards', label: 'Rewards', icon: 'redeem' }, { id: 'stats', label: 'Stats', icon: 'bar_chart' }]} path="/rewards" />
        <SettingsSection title="Game">
          <SettingsGroup>
            <SettingRow title="Hold XP in escrow" desc="Part of a stage task's XP waits for the stage" help={<HelpHint id="escrow" />} control={<Toggle value={on} onValueChange={setOn} label="Escrow" />} />
            <RowDivider />
            <SettingRow title="Language" desc="English" onPress={noop} />
            <RowDivider />
            <SettingRow title="Reset all data" danger control={<RowButton label="Reset" tone="danger" onPress={noop} />} />
            <RowDivider />
            <SettingRow title="Export" stacked control={<RowButton label="Export" busy onPress={noop} />} />
          </SettingsGroup>
        </SettingsSection>
        <SectionHeader title="Overdue" count={3} tone="danger" />
        <View style={styles.row}>
          <NoDeadline />
          <SphereDot sphereId="s1" spheres={spheres} />
          <PanelGlyph />
        </View>
        <EmptyState title="Nothing here yet" subtitle="Tasks you add show up here." actionLabel="Add a task" onAction={noop} accent />
      </Section>
      <Dialog visible={open === 'dialog'} onDismiss={noop} label="Delete task">
        <Text style={styles.dialogTitle}>Delete this task?</Text>
        <Text style={styles.body}>It goes to the archive for 30 days.</Text>
        <View style={[styles.row, { justifyContent: 'flex-end' }]}>
          <RowButton label="Cancel" onPress={noop} />
          <RowButton label="Delete" tone="danger" onPress={noop} />
        </View>
      </Dialog>
      <BottomSheet open={open === 'sheet'} onClose={noop} title="Move to">
        <SettingRow title="Today" onPress={noop} />
        <SettingRow title="Tomorrow" onPress={noop} />
      </BottomSheet>
      <Toast toast={toast} />
    </ScrollView>
  );
}

function Bench({ kind }: { kind: 'cards' | 'divs' | 'views' | 'pressables' }) {
  const rows = Array.from({ length: 1000 }, (_, i) => ({ ...baseTask, id: `t${i}`, title: `Task number ${i}`, sphereId: spheres[i % 3].id, xp: 15 }));
  useEffect(() => {
    requestAnimationFrame(() => requestAnimationFrame(() => Object.assign(window, { __rendered: performance.now() })));
  }, []);
  if (kind === 'divs') {
    return (
      <div>
        {rows.map((r) => (
          <div key={r.id}>
            <span>{r.title}</span> <span>{spheres[Number(r.id.slice(1)) % 3].name}</span> <span>Easy</span> <span>+15 XP</span>
          </div>
        ))}
      </div>
    );
  }
  if (kind === 'views' || kind === 'pressables') {
    const Row = kind === 'views' ? View : Pressable;
    return (
      <View>
        {rows.map((r) => (
          <Row key={r.id} style={styles.row} onPress={noop}>
            <Text>{r.title}</Text>
            <Text>{spheres[Number(r.id.slice(1)) % 3].name}</Text>
            <Text>Easy</Text>
            <Text>+15 XP</Text>
          </Row>
        ))}
      </View>
    );
  }
  return (
    <View>
      {rows.map((r) => (
        <TaskCard key={r.id} task={r} spheres={spheres} todayKey={today} actions={actions} grouped />
      ))}
    </View>
  );
}

const styles = StyleSheet.create({
  page: { padding: 24, gap: 28, maxWidth: 760 },
  section: { gap: 10 },
  sectionTitle: { ...Typography.h2, color: TextColor.primary },
  row: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 16 },
  ringText: { ...Typography.monoLg, color: TextColor.primary },
  dialogTitle: { ...Typography.h2, color: TextColor.primary },
  body: { ...Typography.body, color: TextColor.secondary },
});

function App() {
  return (
    <UiProvider theme={theme} uiScale={uiScale} locale={locale}>
      <View style={[{ flex: 1, backgroundColor: Surface.canvas }, webStyle({ zoom: uiScale })]} {...({ dataSet: { mainWrapper: '' } } as object)}>
        {bench === 'cards' || bench === 'divs' || bench === 'views' || bench === 'pressables' ? <Bench kind={bench} /> : <Gallery />}
      </View>
    </UiProvider>
  );
}

createRoot(document.getElementById('root')!).render(<App />);
