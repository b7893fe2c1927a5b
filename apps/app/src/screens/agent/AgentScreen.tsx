// The assistant's chat: the key card until a key is stored, then the conversation with its list of
// conversations (a side panel, a drawer in the mobile shell), the model menu and the key toggle.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Keyboard, Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { setNavigator } from '@/agent/tools';
import { EmptyState, Icon, PanelGlyph, RevealView, useThemeColors, useUi, WindowedList } from '@/components';
import { t } from '@/i18n';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachHold } from '@/chrome/coach';
import { MOBILE_CONTENT_TOP, PageHeader } from '@/chrome/screen';
import { useAppVersion } from '@/platform/version';
import { Border, ContentMaxWidth, Functional, Surface, TextColor, Typography } from '@/theme';
import { isChoiceActive, isThinking, useAgentStore, type ChatItem } from './agentApi';
import { ChoiceCard, Composer, ConfirmCard, MessageBubble, ThinkingIndicator, ToolCallCard } from './ChatParts';
import { KeySetup, KeyToggle, ModelPicker, SquareToggle } from './KeySetup';
import { promptBefore } from './reports';
import { ReportDialog } from './ReportDialog';
import { CHAT_TEXT } from './texts';


export function AgentScreen() {
  const { locale, navigate } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const keyState = useAgentStore((s) => s.keyState);
  const [listOpen, setListOpen] = useState(false);
  const [keyFormOpen, setKeyFormOpen] = useState(false);

  useEffect(() => {
    void useAgentStore.getState().init();
    setNavigator((route) => navigate(route));
    return () => setNavigator(null);
  }, [navigate]);

  useCoachHold(keyState === 'unknown');
  if (keyState === 'unknown') return null;
  const present = keyState === 'present';
  const closeKeyForm = () => setKeyFormOpen(false);

  return (
    <View style={styles.fill} {...({ dataSet: { screen: 'agent', keyState } } as object)}>
      <View style={[styles.content, isNarrow && styles.contentNarrow]}>
        <PageHeader
          title={tx.title}
          leading={
            present ? <SquareToggle label={tx.conversations} active={listOpen} onPress={() => setListOpen(!listOpen)} icon={<PanelGlyph />} /> : undefined
          }
          right={
            present ? (
              <View style={styles.headerRight}>
                <ModelPicker />
                <KeyToggle
                  active={keyFormOpen}
                  onPress={() => {
                    Keyboard.dismiss();
                    setKeyFormOpen(!keyFormOpen);
                  }}
                />
              </View>
            ) : undefined
          }
        />
        {!present ? (
          <ScrollView style={styles.fill} contentContainerStyle={styles.keyScroll}>
            <KeySetup onClose={closeKeyForm} />
          </ScrollView>
        ) : (
          <View style={[styles.body, mobile && styles.bodyMobile]}>
            {!mobile && listOpen ? (
              <View style={styles.panel}>
                <ConversationList onPicked={() => undefined} />
              </View>
            ) : null}
            <ConversationView hidden={keyFormOpen} />
            {keyFormOpen ? (
              <ScrollView style={styles.fill} contentContainerStyle={styles.keyScroll}>
                <KeySetup onClose={closeKeyForm} />
              </ScrollView>
            ) : null}
          </View>
        )}
      </View>
      {mobile && present && listOpen ? (
        <>
          <Pressable accessible={false} focusable={false} tabIndex={-1} aria-hidden style={styles.backdrop} onPress={() => setListOpen(false)} />
          <RevealView fromX={-24} style={styles.drawer}>
            <ConversationList
              fill
              onPicked={() => {
                setListOpen(false);
                setKeyFormOpen(false);
              }}
            />
          </RevealView>
        </>
      ) : null}
    </View>
  );
}

function ConversationView({ hidden }: { hidden: boolean }) {
  const { locale } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const messages = useAgentStore((s) => s.messages);
  const status = useAgentStore((s) => s.status);
  const pending = useAgentStore((s) => s.pending);
  const error = useAgentStore((s) => s.error);
  const historyNote = useAgentStore((s) => s.historyNote);
  const model = useAgentStore((s) => s.model);
  const version = useAppVersion();
  const scroll = useRef<ScrollView>(null);
  const [report, setReport] = useState<ChatItem | null>(null);
  const thinking = isThinking(status, messages);
  const shown = useMemo(() => messages.filter((m) => m.role === 'tool' || m.text.trim() !== ''), [messages]);

  // The list follows its end while the reader is there: rows drawn for the first time are taller or
  // shorter than their estimate, so the end moves after the scroll that was asked for.
  const follow = useRef({ atEnd: true, settleUntil: 0 });
  const toEnd = useCallback((animated: boolean) => {
    follow.current = { atEnd: true, settleUntil: Date.now() + 800 };
    scroll.current?.scrollToEnd({ animated });
  }, []);
  useEffect(() => {
    // Let the new rows lay out before scrolling to them.
    const id = setTimeout(() => toEnd(true), 0);
    return () => clearTimeout(id);
  }, [shown.length, pending, thinking, toEnd]);
  const onScroll = useCallback((e: { nativeEvent: { contentOffset: { y: number }; contentSize: { height: number }; layoutMeasurement: { height: number } } }) => {
    const { contentOffset, contentSize, layoutMeasurement } = e.nativeEvent;
    const f = follow.current;
    f.atEnd = Date.now() < f.settleUntil || contentSize.height - contentOffset.y - layoutMeasurement.height < 80;
  }, []);
  const onContentSizeChange = useCallback(() => {
    if (follow.current.atEnd) scroll.current?.scrollToEnd({ animated: false });
  }, []);

  const onReport = useCallback((m: ChatItem) => setReport(m), []);
  const last = shown[shown.length - 1];
  const render = useCallback(
    (m: ChatItem) => (
      <View style={styles.row}>
        {m.role === 'tool' ? (
          m.choices ? (
            <ChoiceCard message={m} active={isChoiceActive(messages, m.id, status)} />
          ) : (
            <ToolCallCard message={m} />
          )
        ) : (
          <MessageBubble message={m} streaming={status === 'streaming' && m === last} onReport={m.role === 'assistant' ? onReport : undefined} />
        )}
      </View>
    ),
    [messages, status, last, onReport],
  );

  return (
    <View style={[styles.conversation, hidden && styles.hidden]} {...({ dataSet: { conversation: '' } } as object)}>
      {/* Focusable so the message list scrolls by keyboard even when no control is in view. */}
      <ScrollView ref={scroll} focusable aria-label={tx.title} style={styles.fill} contentContainerStyle={styles.list} onScroll={onScroll} scrollEventThrottle={32} onContentSizeChange={onContentSizeChange}>
        {historyNote ? (
          <Text style={styles.note} {...({ dataSet: { historyNote: '' } } as object)}>
            {historyNote}
          </Text>
        ) : null}
        {shown.length === 0 && !thinking && !pending ? (
          <EmptyState icon="star_shine" title={tx.emptyTitle} subtitle={tx.emptySubtitle} />
        ) : (
          <WindowedList items={shown} keyOf={keyOf} estimate={estimate} renderItem={render} />
        )}
        {thinking ? <ThinkingIndicator /> : null}
        {pending ? <ConfirmCard request={pending} /> : null}
      </ScrollView>
      {error ? (
        <Text role="alert" style={styles.error} {...({ dataSet: { agentError: '' } } as object)}>
          {error}
        </Text>
      ) : null}
      <Composer coach={!hidden} />
      <ReportDialog
        visible={report !== null}
        onClose={() => setReport(null)}
        answer={report?.text ?? ''}
        prompt={report ? promptBefore(messages, report.id) : ''}
        model={model}
        appVersion={version}
      />
    </View>
  );
}

const keyOf = (m: ChatItem) => m.id;
const estimate = (m: ChatItem) => (m.role === 'tool' ? (m.choices ? 120 : 56) : m.role === 'user' ? 56 : 110);

function ConversationList({ fill, onPicked }: { fill?: boolean; onPicked: () => void }) {
  const { locale } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const { tint } = useThemeColors();
  const conversations = useAgentStore((s) => s.conversations);
  const openId = useAgentStore((s) => s.conversationId);
  const st = useAgentStore.getState;
  return (
    <View role="navigation" aria-label={tx.conversations} style={[styles.convList, fill && styles.fill]} {...({ dataSet: { conversationList: '' } } as object)}>
      <Pressable
        role="button"
        onPress={() => {
          st().newConversation();
          onPicked();
        }}
        style={[styles.newChat, { backgroundColor: tint }]}
      >
        <Icon name="add" size={18} color={TextColor.primary} />
        <Text style={styles.newChatText}>{tx.newChat}</Text>
      </Pressable>
      {conversations.length === 0 ? (
        <Text style={styles.note}>{tx.empty}</Text>
      ) : (
        <ScrollView style={styles.fill}>
          {conversations.map((c) => {
            const active = c.id === openId;
            return (
              <View key={c.id} style={styles.convRowWrap} {...({ dataSet: { conversationRow: c.id, active: String(active) } } as object)}>
                <Pressable
                  role="button"
                  aria-current={active || undefined}
                  onPress={() => {
                    void st().openConversation(c.id);
                    onPicked();
                  }}
                  style={({ hovered }) => [styles.convRow, active ? { backgroundColor: Surface.active } : hovered && { backgroundColor: Surface.hover }]}
                >
                  <Text numberOfLines={1} style={[styles.convTitle, active && styles.bold]}>
                    {c.title}
                  </Text>
                </Pressable>
                <Pressable role="button" aria-label={`${tx.remove}: ${c.title}`} onPress={() => void st().removeConversation(c.id)} style={styles.trash}>
                  <Icon name="delete" size={16} color={TextColor.secondary} />
                </Pressable>
              </View>
            );
          })}
        </ScrollView>
      )}
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1, minHeight: 0 },
  hidden: { display: 'none' },
  content: { flex: 1, minHeight: 0, width: '100%', maxWidth: ContentMaxWidth + 64, alignSelf: 'center', padding: 32, gap: 24 },
  contentNarrow: { padding: 20, gap: 16 },
  headerRight: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  keyScroll: { paddingBottom: 24, flexGrow: 1 },
  body: { flex: 1, minHeight: 0, flexDirection: 'row', gap: 24 },
  bodyMobile: { flexDirection: 'column', gap: 16 },
  panel: { width: 240, minHeight: 0 },
  conversation: { flex: 1, minHeight: 0, width: '100%', maxWidth: 760, marginHorizontal: 'auto', alignSelf: 'stretch', gap: 10 },
  list: { paddingBottom: 12, gap: 12, flexGrow: 1 },
  row: { paddingBottom: 12 },
  note: { ...Typography.small, color: TextColor.secondary, paddingVertical: 6 },
  error: { fontSize: 13, lineHeight: 18, fontFamily: Typography.body.fontFamily, color: Functional.danger },
  backdrop: { position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: 'rgba(0,0,0,0.5)' },
  drawer: { position: 'absolute', top: 0, bottom: 0, left: 0, width: 280, paddingTop: MOBILE_CONTENT_TOP, paddingHorizontal: 12, backgroundColor: Surface.canvas, borderRightWidth: 0.5, borderRightColor: Border.hairline },
  convList: { width: '100%', gap: 8, minHeight: 0 },
  newChat: { flexDirection: 'row', alignItems: 'center', gap: 6, minHeight: 40, paddingHorizontal: 12, borderRadius: 10 },
  newChatText: { ...Typography.smallMed, color: TextColor.primary },
  convRowWrap: { flexDirection: 'row', alignItems: 'center' },
  convRow: { flex: 1, height: 36, justifyContent: 'center', paddingHorizontal: 10, borderRadius: 8 },
  convTitle: { ...Typography.small, color: TextColor.primary },
  bold: { fontWeight: '700' },
  trash: { width: 36, height: 36, alignItems: 'center', justifyContent: 'center', borderRadius: 8 },
});
