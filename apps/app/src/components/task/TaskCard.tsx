// The one row that shows a task wherever tasks are listed.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Animated, Pressable, StyleSheet, Text, View } from 'react-native';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS, QUALITY_LABELS, QUALITY_LEVELS } from '@/rules/difficulty';
import { streakSegments } from '@/rules/habits';
import { leftOut } from '@/rules/lists';
import type { LifeSphere, Quality, Task } from '@/rules/types';
import { Border, Difficulty, Duration, Fonts, Functional, Inset, Radius, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { Checkbox } from '../controls';
import { compositorMotion, OUT_CUBIC, timeTo, useReducedMotion } from '../motion';
import { pageElement } from '../web';
import { Dialog } from '../overlays';
import { XPBadge } from '../progress';
import { SphereDot } from '../rows';
import { useThemeColors, useUi } from '../UiContext';
import { taskDueLabel } from './dueLabel';
import { TASK_CARD_TEXT } from './texts';

/** The store actions a card calls when no list takes its checkbox over. */
export interface TaskCardActions {
  completeTask: (id: string, quality?: Quality) => unknown;
  reopenTask: (id: string) => unknown;
  checkInStreak: (id: string) => unknown;
}

export type TaskCardTask = Pick<
  Task,
  'id' | 'title' | 'status' | 'kind' | 'difficulty' | 'xp' | 'sphereId' | 'deadline' | 'scheduledStart' | 'checkIns' | 'currentCount' | 'targetCount'
>;

export interface TaskCardProps {
  task: TaskCardTask;
  /** Takes the checkbox over; the card then does nothing else. */
  onToggle?: () => void;
  /** Inside a grouped list: square corners. */
  grouped?: boolean;
  spheres: readonly Pick<LifeSphere, 'id' | 'name' | 'colorKey'>[];
  /** Today's logical day key. */
  todayKey: string;
  actions?: TaskCardActions;
  qualityPromptEnabled?: boolean;
  /** Opens the task; by default the route /tasks/{id}. */
  onOpen?: (id: string) => void;
  /** A completion pressed and not yet done (it waits for the ledger): the box shows it checked. */
  pressedDone?: boolean;
}

const NOTE_MS = 2500;
// The flash rises for a fast step and fades over two slow ones, each easing out as the driver's did.
const FLASH_MS = Duration.fast + Duration.slow * 2;
const FLASH_FRAMES: Keyframe[] = [
  { opacity: 0, easing: OUT_CUBIC },
  { opacity: 1, offset: Duration.fast / FLASH_MS, easing: OUT_CUBIC },
  { opacity: 0 },
];

export function TaskCard({ task, onToggle, grouped, spheres, todayKey, actions, qualityPromptEnabled, onOpen, pressedDone }: TaskCardProps) {
  const { locale, timeFormat, dayStartHour, isMobile, navigate } = useUi();
  const { accent } = useThemeColors();
  const reduced = useReducedMotion();
  const tx = t(TASK_CARD_TEXT, locale);
  const [hovered, setHovered] = useState(false);
  const [askQuality, setAskQuality] = useState(false);
  const [note, setNote] = useState(false);
  const noteTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The completion flash exists only while it plays.
  const [flash, setFlash] = useState<Animated.Value | null>(null);
  const done = task.status === 'done';
  const wasDone = useRef(done);
  // Where the page animates, the flash is drawn with the render that shows the row done and played as
  // keyframes: no second render of the row to mount it, and no render of it in every frame it plays.
  const [glow, setGlow] = useState({ done, started: 0, ended: 0 });
  if (compositorMotion && glow.done !== done) setGlow({ ...glow, done, started: glow.started + (done && !reduced ? 1 : 0) });
  const glowNode = useRef<View>(null);
  const glowing = glow.started > glow.ended;
  useLayoutEffect(() => {
    const el = pageElement(glowNode.current);
    if (!glowing || !el) return;
    const n = glow.started;
    const anim = el.animate(FLASH_FRAMES, { duration: FLASH_MS, fill: 'none' });
    anim.onfinish = () => setGlow((g) => (g.started === n ? { ...g, ended: n } : g));
    return () => anim.cancel();
  }, [glowing, glow.started]);

  useEffect(() => {
    if (compositorMotion) return;
    if (done && !wasDone.current && !reduced) {
      const v = new Animated.Value(0);
      setFlash(v);
      Animated.sequence([timeTo(v, 1, Duration.fast), timeTo(v, 0, Duration.slow * 2)]).start(() => setFlash(null));
    }
    wasDone.current = done;
  }, [done, reduced]);
  useEffect(() => () => {
    if (noteTimer.current) clearTimeout(noteTimer.current);
  }, []);

  const showNote = () => {
    setNote(true);
    if (noteTimer.current) clearTimeout(noteTimer.current);
    noteTimer.current = setTimeout(() => setNote(false), NOTE_MS);
  };

  const toggle = () => {
    if (onToggle) return onToggle();
    if (!actions) return;
    if (done) return void actions.reopenTask(task.id);
    if (task.kind === 'streak') {
      const result = actions.checkInStreak(task.id);
      if (result == null && (task.checkIns ?? []).includes(todayKey)) showNote();
      return;
    }
    if (qualityPromptEnabled && (task.difficulty === 'medium' || task.difficulty === 'hard' || task.difficulty === 'epic')) {
      return setAskQuality(true);
    }
    actions.completeTask(task.id);
  };

  const finish = (quality?: Quality) => {
    setAskQuality(false);
    actions?.completeTask(task.id, quality);
  };

  const due = taskDueLabel(task, { dayStartHour, todayKey, locale, timeFormat });
  const difficultyLabel = t(DIFFICULTY_LABELS, locale)[task.difficulty];
  const difficultyColor = (Difficulty as Record<string, string>)[task.difficulty] ?? TextColor.secondary;
  const showStreak = task.kind === 'streak' && (task.targetCount ?? 0) > 0;

  return (
    <View
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      style={[styles.card, isMobile && { minHeight: 60 }, !grouped && { borderRadius: Radius.card }, hovered && { backgroundColor: Surface.hover }]}
    >
      <View style={styles.checkSlot}>
        <Checkbox checked={done || !!pressedDone} onPress={toggle} label={task.title} />
      </View>
      <Pressable role="link" onPress={() => (onOpen ? onOpen(task.id) : navigate(`/tasks/${task.id}`))} style={styles.content}>
        <Text
          numberOfLines={2}
          style={[isMobile ? styles.titlePhone : styles.title, done && { color: TextColor.secondary, textDecorationLine: 'line-through' }]}
        >
          {task.title}
        </Text>
        {/* A done row steps back by colour, not by fading: faded text falls under 4.5:1. */}
        <View style={styles.meta}>
          <SphereDot sphereId={task.sphereId} spheres={spheres} />
          <Text style={[styles.metaText, { color: done ? TextColor.secondary : difficultyColor }]}>{difficultyLabel}</Text>
          {due ? <Text style={[styles.metaText, due.tone === 'danger' && !done && { color: Functional.danger }]}>{due.text}</Text> : null}
        </View>
        {showStreak ? (
          <View style={styles.streakRow}>
            <View style={styles.segments}>
              {streakSegments(task).map((on, i) => (
                <View key={i} style={[styles.segment, { backgroundColor: on ? accent.primary : Border.hairline }]} />
              ))}
            </View>
            <Text style={styles.count}>{`${task.currentCount ?? 0} / ${task.targetCount}`}</Text>
          </View>
        ) : null}
        {note ? (
          <Text role="status" style={styles.note}>
            {tx.alreadyToday}
          </Text>
        ) : null}
      </Pressable>
      <View style={styles.xp}>
        <XPBadge xp={task.xp} />
      </View>
      {flash ? (
        <Animated.View
          pointerEvents="none"
          style={[StyleSheet.absoluteFill, { backgroundColor: withAlpha(Functional.success, 0.15), opacity: flash, borderRadius: grouped ? 0 : Radius.card }]}
        />
      ) : null}
      {glowing ? (
        <View
          ref={glowNode}
          pointerEvents="none"
          style={[StyleSheet.absoluteFill, { backgroundColor: withAlpha(Functional.success, 0.15), opacity: 0, borderRadius: grouped ? 0 : Radius.card }]}
        />
      ) : null}
      {askQuality ? (
      // No dismissal: the backdrop does nothing, and Escape is the keyboard's Skip.
      <Dialog visible onEscape={() => finish()} label={tx.howDidItGo}>
        <Text role="heading" aria-level={2} style={styles.h3}>
          {tx.howDidItGo}
        </Text>
        <View style={styles.qualityRow}>
          {QUALITY_LEVELS.map((q) => (
            <Pressable key={q} role="button" onPress={() => finish(q)} style={[styles.qualityBtn, { backgroundColor: accent.primary }]}>
              <Text style={[styles.qualityText, { color: accent.onPrimary }]}>{t(QUALITY_LABELS, locale)[q]}</Text>
            </Pressable>
          ))}
        </View>
        <Pressable role="button" onPress={() => finish()} style={styles.skip}>
          <Text style={styles.skipText}>{tx.skip}</Text>
        </Pressable>
      </Dialog>
      ) : null}
    </View>
  );
}

/** Keeps just-completed tasks visible, in place, in lists that hide done tasks. The same list object
 *  while `visible` and `all` are the same, so a windowed list below keeps its rows. */
export function useStickyCompleted<T extends { id: string; status: string }>(visible: readonly T[], all: readonly T[]): T[] {
  // Every id the list has shown, with the order it was first shown in.
  const known = useRef(new Map<string, number>());
  // The last list read and its ids: a list that is it with some rows left out (a completion) brings no
  // id not seen yet, and its ids are the last ones less those.
  const last = useRef<{ list: readonly T[]; ids: Set<string> | null } | null>(null);
  return useMemo(() => {
    const seen = known.current;
    const before = last.current;
    const gone = before ? leftOut(before.list, visible) : null;
    if (!gone) for (const task of visible) if (!seen.has(task.id)) seen.set(task.id, seen.size);
    const ids = gone && before!.ids ? before!.ids : null;
    if (ids) for (const x of gone!) ids.delete(x.id);
    const now = (last.current = { list: visible, ids });
    // Only done records the list once showed can come back, so the (long) list itself is looked at
    // only when there are some.
    let extra: T[] | null = null;
    for (const rec of all) {
      if (rec.status === 'done' && seen.has(rec.id)) (extra ??= []).push(rec);
    }
    if (!extra) return visible as T[];
    const shown = (now.ids ??= new Set(visible.map((x) => x.id)));
    extra = extra.filter((x) => !shown.has(x.id)).sort((a, b) => seen.get(a.id)! - seen.get(b.id)!);
    return extra.length ? [...visible, ...extra] : (visible as T[]);
  }, [visible, all]);
}

const styles = StyleSheet.create({
  card: {
    minHeight: 56,
    flexDirection: 'row',
    flexWrap: 'wrap',
    alignItems: 'center',
    paddingVertical: Inset.row,
    paddingRight: Inset.card,
    backgroundColor: Surface.card,
    position: 'relative',
  },
  checkSlot: { width: 44, alignItems: 'center', justifyContent: 'center' },
  content: { flexGrow: 1, flexShrink: 1, flexBasis: 200, gap: 4 },
  title: { fontSize: 15, lineHeight: 20, fontFamily: Fonts.sans, color: TextColor.primary },
  titlePhone: { fontSize: 17, lineHeight: 22, fontFamily: Fonts.sans, color: TextColor.primary },
  meta: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', columnGap: 12, rowGap: 2 },
  metaText: { ...Typography.caption, color: TextColor.secondary },
  streakRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  segments: { flexDirection: 'row', gap: 3 },
  segment: { width: 12, height: 6, borderRadius: 2 },
  count: { ...Typography.mono, fontSize: 12, color: TextColor.secondary },
  note: { ...Typography.caption, color: TextColor.muted },
  xp: { marginLeft: 'auto', paddingLeft: 8 },
  h3: { ...Typography.h3, color: TextColor.primary },
  qualityRow: { flexDirection: 'row', gap: 8 },
  qualityBtn: { flex: 1, height: 40, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  qualityText: { ...Typography.bodyMed, fontWeight: '600' },
  skip: { alignSelf: 'center', minHeight: 32, justifyContent: 'center', paddingHorizontal: 8 },
  skipText: { ...Typography.small, color: TextColor.secondary },
});
