// The new-reward form over a dimmed page: name, category, cost (bonuses only) and whether it repeats.
import { useState } from 'react';
import { Pressable, StyleSheet, Text, TextInput, View } from 'react-native';
import { Backdrop, Button, FieldLabel, Icon, RevealView, SegmentedPills, useUi } from '@/components';
import { t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import type { RewardCategory } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useOverlayClose } from '@/chrome/OverlaySlot';
import { isRefusal, selectCoinBalance, useAppStore } from '@/store';
import { nameTooLong } from '@/store/validate';
import { Border, Functional, Scrim, Surface, TextColor, Typography } from '@/theme';
import { DiscardQuestion } from '@/screens/shared/DiscardQuestion';
import { readCost } from './logic';
import { fill, FORM_TEXT } from './texts';
import { webStyle } from '@/components/web';

export function NewRewardForm() {
  const { locale, goBack, replace } = useUi();
  const tx = t(FORM_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const balance = useAppStore(selectCoinBalance);
  const [title, setTitle] = useState('');
  const [category, setCategory] = useState<RewardCategory>('recovery');
  const [costText, setCostText] = useState('50');
  const [repeatable, setRepeatable] = useState(true);
  const [discard, setDiscard] = useState(false);
  const [refused, setRefused] = useState(false);
  const nameCoach = useCoachTarget('rewardForm.name');
  const categoryCoach = useCoachTarget('rewardForm.category');
  const costCoach = useCoachTarget('rewardForm.cost');
  const saveCoach = useCoachTarget('rewardForm.save');

  const long = nameTooLong(title.trim());
  const ok = title.trim().length > 0 && !long;
  const leave = () => {
    if (!goBack()) replace('/rewards');
  };
  const cancel = () => (title.trim() ? setDiscard(true) : leave());
  useOverlayClose(() => (discard ? setDiscard(false) : cancel()));
  const create = () => {
    if (!ok) return;
    const r = useAppStore.getState().addReward({ title: title.trim(), category, cost: category === 'recovery' ? 0 : readCost(costText), isRepeatable: repeatable });
    if (isRefusal(r)) return setRefused(true);
    leave();
  };

  return (
    <View style={[styles.scrim, isMobile && styles.scrimMobile]} {...({ dataSet: { screen: 'reward-form' } } as object)}>
      <Backdrop onPress={cancel} />
      <RevealView fromScale={0.94} style={[styles.card, isMobile && styles.cardMobile]} {...({ role: 'dialog', 'aria-modal': true, 'aria-label': tx.title } as object)}>
        <View style={styles.head}>
          <Text role="heading" aria-level={1} style={styles.title}>
            {tx.title}
          </Text>
          <Pressable role="button" aria-label={tx.cancel} onPress={cancel} style={styles.close}>
            <Icon name="close" size={18} color={TextColor.secondary} />
          </Pressable>
        </View>
        <View style={[styles.body, isMobile && { padding: 16 }]}>
          <View style={styles.group} ref={nameCoach}>
            <FieldLabel label={tx.name} required />
            <TextInput
              value={title}
              onChangeText={setTitle}
              placeholder={tx.namePlaceholder}
              placeholderTextColor={TextColor.muted}
              aria-label={tx.name}
              autoFocus
              onSubmitEditing={create}
              style={styles.input}
            />
            {long ? <Text role="alert" style={styles.problem}>{t(NAME_TOO_LONG, locale)}</Text> : null}
          </View>
          <View style={styles.group} ref={categoryCoach}>
            <FieldLabel label={tx.category} />
            <SegmentedPills
              label={tx.category}
              options={[
                { key: 'recovery' as RewardCategory, label: tx.recovery },
                { key: 'bonus' as RewardCategory, label: tx.bonus },
              ]}
              value={category}
              onChange={setCategory}
            />
          </View>
          <View style={styles.group} ref={costCoach}>
            <FieldLabel label={tx.cost} />
            {category === 'recovery' ? (
              <>
                <Text style={styles.free}>{tx.free}</Text>
                <Text style={styles.caption}>{tx.freeHint}</Text>
              </>
            ) : (
              <>
                <TextInput value={costText} onChangeText={setCostText} inputMode="numeric" aria-label={tx.cost} style={[styles.input, styles.short]} />
                <Text style={styles.caption}>{fill(tx.balanceHint, { balance })}</Text>
              </>
            )}
          </View>
          <View style={styles.group}>
            <FieldLabel label={tx.repeatable} />
            <SegmentedPills
              label={tx.repeatable}
              options={[
                { key: true, label: tx.yes },
                { key: false, label: tx.no },
              ]}
              value={repeatable}
              onChange={setRepeatable}
            />
          </View>
          {refused ? <Text style={styles.problem}>{tx.refused}</Text> : null}
        </View>
        <View style={styles.foot}>
          <Button label={tx.cancel} tone="tint" onPress={cancel} />
          <View ref={saveCoach}>
            <Button label={tx.create} onPress={create} disabled={!ok} />
          </View>
        </View>
      </RevealView>
      {discard ? (
        <DiscardQuestion
          title={tx.discardTitle}
          text={tx.discardText}
          keepLabel={tx.keepEditing}
          discardLabel={tx.discard}
          onKeep={() => setDiscard(false)}
          onDiscard={() => (setDiscard(false), leave())}
        />
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  scrim: webStyle({ position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: Scrim, alignItems: 'center', justifyContent: 'center', paddingHorizontal: 16, zIndex: 100 }),
  scrimMobile: { justifyContent: 'flex-start', paddingTop: 64 },
  card: { width: '100%', maxWidth: 560, maxHeight: '90%', backgroundColor: Surface.canvas, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden' },
  cardMobile: { maxHeight: '92%' },
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 20, paddingTop: 20, paddingBottom: 8 },
  title: { ...Typography.h2, color: TextColor.primary },
  close: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  body: { padding: 20, paddingTop: 8, gap: 16 },
  group: { gap: 8 },
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
  short: { maxWidth: 160 },
  free: { ...Typography.bodyMed, color: TextColor.primary },
  caption: { ...Typography.caption, color: TextColor.secondary },
  problem: { ...Typography.small, color: Functional.danger },
  foot: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, padding: 16, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
});
