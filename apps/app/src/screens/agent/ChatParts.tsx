// The pieces of a conversation: message bubbles, tool cards, choice and confirmation cards, the thinking
// line and the composer.
import { memo, useEffect, useRef, useState } from 'react';
import { ActivityIndicator, Pressable, StyleSheet, Text, TextInput, View, type NativeSyntheticEvent, type TextInputKeyPressEventData } from 'react-native';
import { Button, Icon, PressableScale, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { useCoachTarget } from '@/chrome/coach';
import { hasDom } from '@/platform/env';
import { Border, Functional, Radius, Surface, TextColor, Typography, onDanger, withAlpha } from '@/theme';
import { useAgentStore, type ChatItem, type ConfirmRequest } from './agentApi';
import { MarkdownText } from './MarkdownText';
import { CHAT_TEXT } from './texts';
import { webStyle } from '@/components/web';

/** The tool's name as words: underscores as blanks, first letter capital; none gives the fallback. */
export function toolLabel(name: string | undefined, fallback: string): string {
  const words = (name ?? '').replace(/_/g, ' ').trim();
  return words ? words[0].toUpperCase() + words.slice(1) : fallback;
}

/** Tools whose approval deletes or gives up something: their Approve button is drawn in the danger colour. */
export const isDestructiveTool = (name: string) => name.startsWith('delete_') || name === 'abandon_goal';

export const COPIED_MS = 1500;

async function copyText(text: string): Promise<boolean> {
  try {
    if (typeof navigator === 'undefined' || !navigator.clipboard) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export const MessageBubble = memo(function MessageBubble({ message, streaming, onReport }: { message: ChatItem; streaming: boolean; onReport?: (m: ChatItem) => void }) {
  const { locale } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const { accent } = useThemeColors();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const id = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(id);
  }, [copied]);
  if (message.role === 'user') {
    return (
      <View style={[styles.bubble, styles.user, { backgroundColor: accent.primary }]} {...({ dataSet: { chatItem: 'user' } } as object)}>
        <Text selectable style={[styles.bubbleText, { color: accent.onPrimary }]}>
          {message.text}
        </Text>
      </View>
    );
  }
  return (
    <View style={styles.answer} {...({ dataSet: { chatItem: 'assistant', streaming: String(streaming), ...(message.cutOff ? { cutOff: 'true' } : {}) } } as object)}>
      <View style={[styles.bubble, styles.assistant]}>
        <MarkdownText text={message.text} style={styles.bubbleText} />
      </View>
      {/* A cut-off answer is not one to copy or report as finished: it says so instead. */}
      {message.cutOff ? (
        <Text style={styles.cutOff}>{tx.cutOff}</Text>
      ) : streaming ? null : (
        <View style={styles.actions}>
          <Pressable
            role="button"
            aria-label={copied ? tx.copied : tx.copyAnswer}
            onPress={async () => {
              if (await copyText(message.text)) setCopied(true);
            }}
            style={styles.action}
          >
            <Icon name={copied ? 'check' : 'content_copy'} size={14} color={TextColor.secondary} />
            <Text style={styles.actionText}>{copied ? tx.copied : tx.copy}</Text>
          </Pressable>
          {onReport ? (
            <Pressable role="button" aria-label={tx.reportAnswer} onPress={() => onReport(message)} style={styles.action}>
              <Icon name="flag" size={14} color={TextColor.secondary} />
              <Text style={styles.actionText}>{tx.report}</Text>
            </Pressable>
          ) : null}
        </View>
      )}
    </View>
  );
});

export const ToolCallCard = memo(function ToolCallCard({ message }: { message: ChatItem }) {
  const { locale } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const color = message.toolOk === true ? Functional.success : message.toolOk === false ? Functional.danger : TextColor.muted;
  const label = toolLabel(message.toolName, tx.fallbackName);
  const outcome = message.toolOk === true ? tx.toolOk : message.toolOk === false ? tx.toolFailed : undefined;
  return (
    <View
      style={styles.tool}
      aria-label={outcome ? `${label}, ${outcome}` : label}
      role="group"
      {...({ dataSet: { chatItem: 'tool', tool: message.toolName ?? '', toolOk: String(message.toolOk) } } as object)}
    >
      <View style={[styles.badge, { backgroundColor: withAlpha(color, 0.14) }]}>
        <Icon name={message.toolOk === false ? 'close' : 'check'} size={14} color={color} />
      </View>
      <Text numberOfLines={1} style={styles.toolText}>
        {label}
      </Text>
    </View>
  );
});

export function ChoiceCard({ message, active }: { message: ChatItem; active: boolean }) {
  const { timeFormat } = useUi();
  const choices = message.choices;
  if (!choices) return null;
  return (
    <View style={styles.choice} {...({ dataSet: { chatItem: 'choices', active: String(active) } } as object)}>
      <Text style={styles.bubbleText}>{choices.question}</Text>
      <View style={styles.options} role="group" aria-label={choices.question}>
        {choices.options.map((o) => (
          <View key={o} style={[styles.option, !active && styles.half]}>
            <Button label={o} tone="tint" disabled={!active} onPress={() => active && void useAgentStore.getState().answerChoice(message.id, o, timeFormat)} />
          </View>
        ))}
      </View>
    </View>
  );
}

export function ConfirmCard({ request }: { request: ConfirmRequest }) {
  const { locale, theme } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const { accent } = useThemeColors();
  const danger = isDestructiveTool(request.tool);
  const st = useAgentStore.getState;
  return (
    <View role="group" aria-label={tx.heading} style={styles.confirm} {...({ dataSet: { confirmTool: request.tool } } as object)}>
      <Text role="heading" aria-level={2} style={styles.confirmHeading}>
        {tx.heading}
      </Text>
      <Text style={styles.bubbleText}>{request.summary}</Text>
      {request.appliedSoFar > 0 ? <Text style={styles.note}>{tx.applied(request.appliedSoFar)}</Text> : null}
      <View style={styles.confirmButtons}>
        <Button label={tx.reject} tone="tint" onPress={() => st().reject()} />
        <PressableScale
          role="button"
          onPress={() => st().approve()}
          style={[styles.approve, { backgroundColor: danger ? Functional.danger : accent.primary }]}
          {...({ dataSet: { approve: danger ? 'danger' : 'primary' } } as object)}
        >
          <Text style={[styles.approveText, { color: danger ? onDanger(theme) : accent.onPrimary }]}>{tx.approve}</Text>
        </PressableScale>
      </View>
    </View>
  );
}

export function ThinkingIndicator() {
  const { locale } = useUi();
  const tx = t(CHAT_TEXT, locale);
  return (
    <View style={[styles.bubble, styles.assistant, styles.thinking]} role="status" {...({ dataSet: { chatItem: 'thinking' } } as object)}>
      <ActivityIndicator size="small" color={TextColor.secondary} />
      <Text style={styles.thinkingText}>{tx.thinking}</Text>
    </View>
  );
}

type KeyEvent = NativeSyntheticEvent<TextInputKeyPressEventData & { shiftKey?: boolean; isComposing?: boolean; keyCode?: number }>;

/** Enter sends, Shift+Enter adds a line; nothing is sent while an input method is composing. */
export const sendsOnEnter = (e: { key: string; shiftKey?: boolean; isComposing?: boolean; keyCode?: number }) =>
  e.key === 'Enter' && !e.shiftKey && !e.isComposing && e.keyCode !== 229;

export function Composer({ coach = true }: { coach?: boolean }) {
  const { locale, timeFormat } = useUi();
  const tx = t(CHAT_TEXT, locale);
  const { accent } = useThemeColors();
  const status = useAgentStore((s) => s.status);
  const ref = useCoachTarget('agent.entry', coach);
  const [text, setText] = useState('');
  const [height, setHeight] = useState(32);
  const input = useRef<TextInput>(null);
  const running = status === 'streaming' || status === 'awaiting-confirm';
  const canSend = status === 'idle' && text.trim() !== '';

  const submit = () => {
    const value = text.trim();
    if (!value || useAgentStore.getState().status !== 'idle') return;
    setText('');
    setHeight(32);
    void useAgentStore.getState().send(value, timeFormat);
    // Sent by the button: the next words go to the field, not to the page's single-key shortcuts.
    input.current?.focus();
  };

  return (
    <View ref={ref} style={styles.composer} {...({ dataSet: { composer: '', fieldBox: '' } } as object)}>
      <TextInput
        ref={input}
        value={text}
        onChangeText={setText}
        multiline
        placeholder={tx.placeholder}
        placeholderTextColor={TextColor.muted}
        aria-label={tx.placeholder}
        onContentSizeChange={(e) => setHeight(Math.max(32, Math.min(160, Math.ceil(e.nativeEvent.contentSize.height))))}
        onKeyPress={(e: KeyEvent) => {
          if (!hasDom) return;
          // The web's keyboard event carries these too.
          const n: { key: string; shiftKey?: boolean; isComposing?: boolean; keyCode?: number } = e.nativeEvent;
          if (!sendsOnEnter({ key: e.nativeEvent.key, shiftKey: n.shiftKey, isComposing: n.isComposing, keyCode: n.keyCode })) return;
          e.preventDefault();
          submit();
        }}
        style={[styles.composerInput, { height }]}
      />
      {running ? (
        <Pressable
          role="button"
          aria-label={tx.stop}
          onPress={() => {
            useAgentStore.getState().stop();
            input.current?.focus();
          }}
          style={[styles.round, { backgroundColor: TextColor.primary }]}
        >
          <Icon name="stop" size={18} color={Surface.card} />
        </Pressable>
      ) : (
        <Pressable
          role="button"
          aria-label={tx.send}
          aria-disabled={!canSend || undefined}
          disabled={!canSend}
          onPress={submit}
          style={[styles.round, { backgroundColor: accent.primary }, !canSend && styles.faint]}
        >
          <Icon name="arrow_upward" size={18} color={accent.onPrimary} />
        </Pressable>
      )}
    </View>
  );
}

const styles = StyleSheet.create({
  bubble: { maxWidth: '85%', borderRadius: 18, paddingHorizontal: 14, paddingVertical: 10 },
  user: { alignSelf: 'flex-end', borderBottomRightRadius: 6 },
  assistant: { alignSelf: 'flex-start', borderBottomLeftRadius: 6, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hairline },
  answer: { gap: 4 },
  bubbleText: { ...Typography.body, color: TextColor.primary },
  actions: { flexDirection: 'row', gap: 4, alignSelf: 'flex-start' },
  action: { flexDirection: 'row', alignItems: 'center', gap: 4, minHeight: 28, paddingHorizontal: 8, borderRadius: 8 },
  actionText: { ...Typography.caption, color: TextColor.secondary },
  cutOff: { ...Typography.caption, color: TextColor.secondary, paddingHorizontal: 8 },
  tool: {
    alignSelf: 'flex-start', maxWidth: '85%', minHeight: 44, flexDirection: 'row', alignItems: 'center', gap: 10, paddingHorizontal: 12,
    borderRadius: Radius.card, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hairline,
  },
  badge: { width: 22, height: 22, borderRadius: 11, alignItems: 'center', justifyContent: 'center' },
  toolText: { ...Typography.smallMed, color: TextColor.primary, flexShrink: 1 },
  choice: { alignSelf: 'flex-start', maxWidth: '85%', gap: 10 },
  options: { flexDirection: 'row', flexWrap: 'wrap', gap: 8 },
  option: { flexGrow: 1, minHeight: 44 },
  half: { opacity: 0.5 },
  confirm: { alignSelf: 'stretch', gap: 10, padding: 16, borderRadius: Radius.card, backgroundColor: Surface.card, borderWidth: 1, borderColor: withAlpha(Functional.xpGold, 0.5) },
  confirmHeading: { ...Typography.h3, color: Functional.xpGold },
  note: { ...Typography.small, color: TextColor.secondary },
  confirmButtons: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, flexWrap: 'wrap' },
  approve: { minHeight: 40, paddingHorizontal: 18, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  approveText: { ...Typography.bodyMed, fontWeight: '600' },
  thinking: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  thinkingText: { ...Typography.body, color: TextColor.secondary },
  composer: {
    flexDirection: 'row', alignItems: 'flex-end', gap: 8, padding: 8, paddingLeft: 14, borderRadius: 20,
    backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover,
  },
  composerInput: webStyle({ ...Typography.body, flex: 1, minHeight: 32, maxHeight: 160, paddingVertical: 5, color: TextColor.primary, outlineStyle: 'none' }),
  round: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center' },
  faint: { opacity: 0.35 },
});
