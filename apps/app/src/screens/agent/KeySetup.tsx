// The service key card (enter, test, replace, forget), the header's key toggle and the model menu.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ActivityIndicator, Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import type { KeyCheck } from '@/agent/client';
import { Button, ButtonRow, Dialog, DialogBody, DropdownLayer, Icon, RevealView, useThemeColors, useUi } from '@/components';
import { webStyle } from '@/components/web';
import { t } from '@/i18n';
import { useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { openExternalUrl } from '@/chrome/screen';
import { Border, Functional, Radius, Shadow, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { useDismissOnOutside } from '../tasks/useDismissOnOutside';
import { getApiKey, maskKey, useAgentStore } from './agentApi';
import { KEY_PAGE, KEY_TEXT, type KeyTexts } from './texts';

const checkText = (outcome: Exclude<KeyCheck, 'accepted'>, tx: KeyTexts): string =>
  outcome === 'rejected' ? tx.invalid : outcome === 'unreachable' ? tx.unreachable : tx.failed;

export function KeySetup({ onClose, coach = true }: { onClose: () => void; coach?: boolean }) {
  const { locale } = useUi();
  const tx = t(KEY_TEXT, locale);
  const { accent } = useThemeColors();
  const keyState = useAgentStore((s) => s.keyState);
  const ref = useCoachTarget('agent.entry', coach);
  const keyTest = useAgentStore((s) => s.keyTest);
  const [input, setInput] = useState('');
  const [masked, setMasked] = useState('...');
  const [forgetOpen, setForgetOpen] = useState(false);
  const present = keyState === 'present';
  const testing = keyTest === 'checking';
  // Without a key, the reason the chat gave way to this card (a key the service rejected mid-chat).
  const reason = useAgentStore((s) => (s.keyState === 'present' ? null : s.error));
  const problem = keyTest === 'idle' || keyTest === 'checking' ? null : checkText(keyTest, tx);

  useEffect(() => {
    if (!present) return;
    let live = true;
    setMasked('...');
    getApiKey().then((k) => live && k && setMasked(maskKey(k)), () => {});
    return () => {
      live = false;
    };
  }, [present]);
  // A message about an earlier attempt does not greet the next opening of the card.
  useEffect(() => () => useAgentStore.getState().clearKeyTest(), []);

  const save = async () => {
    const key = input.trim();
    if (!key || useAgentStore.getState().keyTest === 'checking') return;
    const outcome = await useAgentStore.getState().testAndSaveKey(key);
    if (outcome === 'accepted') {
      setInput('');
      onClose();
    }
  };

  const blank = !input.trim();
  return (
    <View ref={ref} style={styles.card} {...({ dataSet: { keySetup: '' } } as object)}>
      <Text role="heading" aria-level={2} style={styles.title}>
        {tx.title}
      </Text>
      <Text style={styles.desc}>{tx.desc}</Text>
      {present ? (
        <View style={styles.currentRow}>
          <Text style={styles.currentLabel}>{tx.current}</Text>
          <Text style={styles.currentKey} {...({ dataSet: { maskedKey: masked } } as object)}>
            {masked}
          </Text>
        </View>
      ) : null}
      <TextInput
        value={input}
        onChangeText={(v) => {
          setInput(v);
          if (problem) useAgentStore.getState().clearKeyTest();
        }}
        onSubmitEditing={save}
        secureTextEntry
        autoCapitalize="none"
        autoCorrect={false}
        spellCheck={false}
        autoComplete="off"
        aria-label={tx.keyLabel}
        aria-invalid={problem ? true : undefined}
        placeholder={tx.placeholder}
        placeholderTextColor={TextColor.muted}
        style={styles.input}
      />
      {problem || reason ? (
        <Text role="alert" style={styles.problem}>
          {problem ?? reason}
        </Text>
      ) : null}
      <Pressable
        role="button"
        aria-disabled={testing || blank || undefined}
        aria-busy={testing || undefined}
        disabled={testing || blank}
        onPress={save}
        style={[styles.save, { backgroundColor: accent.primary }, (testing || blank) && styles.dim]}
      >
        {testing ? <ActivityIndicator size="small" color={accent.onPrimary} /> : null}
        <Text style={[styles.saveText, { color: accent.onPrimary }]}>{testing ? tx.saving : tx.save}</Text>
      </Pressable>
      {present ? (
        <View style={styles.row}>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <Button label={tx.forget} tone="danger" onPress={() => setForgetOpen(true)} />
        </View>
      ) : null}
      <Pressable role="link" onPress={() => openExternalUrl(KEY_PAGE)} style={styles.link}>
        <Text style={[styles.linkText]}>{tx.getKey}</Text>
      </Pressable>
      <Dialog visible={forgetOpen} onDismiss={() => setForgetOpen(false)} label={tx.forgetTitle}>
        <DialogBody title={tx.forgetTitle} subtitle={tx.forgetDesc}>
          <ButtonRow>
            <Button label={tx.cancel} tone="tint" onPress={() => setForgetOpen(false)} />
            <Button
              label={tx.forget}
              tone="danger"
              onPress={async () => {
                setForgetOpen(false);
                await useAgentStore.getState().forgetKey();
                onClose();
              }}
            />
          </ButtonRow>
        </DialogBody>
      </Dialog>
    </View>
  );
}

export function KeyToggle({ active, onPress }: { active: boolean; onPress: () => void }) {
  const { locale } = useUi();
  const tx = t(KEY_TEXT, locale);
  return <SquareToggle label={tx.changeKey} active={active} onPress={onPress} icon={<Icon name="key" size={18} color={TextColor.secondary} />} />;
}

export function SquareToggle({ label, active, onPress, icon }: { label: string; active: boolean; onPress: () => void; icon: React.ReactNode }) {
  return (
    <Pressable
      role="button"
      aria-label={label}
      aria-expanded={active}
      onPress={onPress}
      style={({ hovered }) => [styles.toggle, (active || hovered) && styles.toggleOn]}
    >
      {icon}
    </Pressable>
  );
}

export function ModelPicker() {
  const { locale } = useUi();
  const tx = t(KEY_TEXT, locale);
  const { accent, tint } = useThemeColors();
  const mobile = useIsMobileShell();
  const model = useAgentStore((s) => s.model);
  const [open, setOpen] = useState(false);
  const models = useAgentStore((s) => s.models);
  const phase = useAgentStore((s) => s.modelsState);
  const box = useRef<View>(null);

  const toggle = () => {
    if (!open && phase === 'idle') void useAgentStore.getState().loadModels();
    setOpen(!open);
  };

  const close = useCallback(() => setOpen(false), []);
  useDismissOnOutside(open, 'data-model-menu', close);

  const name = models.find((m) => m.id === model)?.name ?? model;
  const usable = models.filter((m) => m.supportsTools);
  let body: React.ReactNode;
  if (phase === 'loading' || phase === 'idle') body = <Text style={styles.menuNote}>{tx.loading}</Text>;
  else if (phase === 'error')
    body = (
      <Pressable role="button" onPress={() => void useAgentStore.getState().loadModels(true)} style={styles.menuRow}>
        <Text style={[styles.menuNote, { color: Functional.danger }]}>{tx.error}</Text>
      </Pressable>
    );
  else if (!usable.length) body = <Text style={styles.menuNote}>{tx.empty}</Text>;
  else
    body = (
      <ScrollView style={styles.menuScroll}>
        {usable.map((m) => {
          const current = m.id === model;
          return (
            <Pressable
              key={m.id}
              role="option"
              aria-selected={current}
              onPress={() => {
                setOpen(false);
                void useAgentStore.getState().chooseModel(m.id);
              }}
              style={({ hovered }) => [styles.menuRow, current ? { backgroundColor: tint } : hovered && { backgroundColor: Surface.hover }]}
              {...({ dataSet: { modelId: m.id } } as object)}
            >
              <Text numberOfLines={1} style={[styles.modelName, current && { fontWeight: '700', color: TextColor.primary }]}>
                {m.name}
              </Text>
              {m.free ? (
                <View style={styles.free}>
                  <Text style={styles.freeText}>{tx.free}</Text>
                </View>
              ) : null}
              {current ? <Icon name="check" size={16} color={accent.primary} /> : null}
            </Pressable>
          );
        })}
      </ScrollView>
    );

  return (
    <View ref={box} style={[styles.picker, open && { zIndex: 40 }]} {...({ dataSet: { modelMenu: '' } } as object)}>
      <Pressable
        role="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={`${tx.model}: ${name}`}
        onPress={toggle}
        style={({ hovered }) => [styles.trigger, hovered && styles.toggleOn]}
        {...({ dataSet: { modelPicker: model } } as object)}
      >
        <Text numberOfLines={1} style={styles.triggerText}>
          {name}
        </Text>
        <Icon name="keyboard_arrow_down" size={18} color={TextColor.secondary} />
      </Pressable>
      {open ? (
        <DropdownLayer anchor={box} onClose={() => setOpen(false)}>
          <RevealView
            fromY={-4}
            fromScale={0.98}
            duration={120}
            {...({ role: phase === 'loaded' && usable.length ? 'listbox' : 'dialog', 'aria-label': tx.model } as object)}
            style={[styles.menu, mobile ? { left: 0 } : { right: 0 }, webStyle({ boxShadow: Shadow.float })]}
          >
            {body}
          </RevealView>
        </DropdownLayer>
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  card: { width: '100%', maxWidth: 560, alignSelf: 'center', gap: 14, padding: 24, borderRadius: Radius.card, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hairline },
  title: { ...Typography.h1, color: TextColor.primary },
  desc: { ...Typography.body, color: TextColor.secondary },
  currentRow: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12 },
  currentLabel: { ...Typography.smallMed, color: TextColor.secondary },
  currentKey: { ...Typography.mono, color: TextColor.primary },
  input: { ...Typography.body, color: TextColor.primary, minHeight: 44, paddingHorizontal: 12, borderRadius: 10, borderWidth: 1, borderColor: Border.hover, backgroundColor: Surface.sunken },
  problem: { ...Typography.small, color: Functional.danger },
  save: { minHeight: 44, borderRadius: 10, flexDirection: 'row', gap: 8, alignItems: 'center', justifyContent: 'center' },
  saveText: { ...Typography.bodyMed, fontWeight: '600' },
  dim: { opacity: 0.5 },
  row: { flexDirection: 'row', justifyContent: 'space-between', gap: 10, flexWrap: 'wrap' },
  link: { alignSelf: 'flex-start', minHeight: 44, justifyContent: 'center' },
  linkText: { ...Typography.small, color: TextColor.primary, textDecorationLine: 'underline' },
  toggle: { width: 36, height: 36, borderRadius: 10, alignItems: 'center', justifyContent: 'center', borderWidth: 1, borderColor: 'transparent' },
  toggleOn: { borderColor: Border.hover, backgroundColor: Surface.hover },
  picker: { position: 'relative' },
  trigger: { maxWidth: 220, height: 36, flexDirection: 'row', alignItems: 'center', gap: 4, paddingHorizontal: 10, borderRadius: 10, borderWidth: 1, borderColor: Border.hairline },
  triggerText: { ...Typography.smallMed, color: TextColor.primary, flexShrink: 1 },
  menu: {
    position: 'absolute', top: 42, minWidth: 220, maxWidth: 320, width: 320, maxHeight: 280, paddingVertical: 6,
    backgroundColor: Surface.elevated, borderRadius: Radius.menu, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden',
  },
  menuScroll: { maxHeight: 268 },
  menuNote: { ...Typography.small, color: TextColor.secondary, paddingHorizontal: 12, paddingVertical: 10 },
  menuRow: { minHeight: 40, flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 12, paddingVertical: 8 },
  modelName: { ...Typography.small, color: TextColor.primary, flexShrink: 1, flexGrow: 1 },
  free: { paddingHorizontal: 6, paddingVertical: 2, borderRadius: 6, backgroundColor: withAlpha(Functional.success, 0.14) },
  freeText: { ...Typography.caption, fontWeight: '600', color: Functional.success },
});
