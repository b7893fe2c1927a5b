// The rewards shop: recovery rewards (free, rest XP) and bonuses (bought with coins), the coin balance
// and the newest redemptions.
import { useMemo, useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { Button, ButtonRow, Dialog, DialogBody, EmptyState, Icon, SectionHeader, Toast, useThemeColors, useToast, useUi, XPInline } from '@/components';
import { groupThin } from '@/components/charts';
import { t } from '@/i18n';
import { formatDayKeyShort, formatXpAmount, plural, REST_BLOCK_XP, type Locale } from '@/rules';
import type { Reward } from '@/rules/types';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useTourCaptured } from '@/tour/store';
import { ProgressPage, useProgressSection } from '@/chrome/progress';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from '@/chrome/screen';
import { onAnswer, selectCoinBalance, useAppStore } from '@/store';
import { Border, ContentMaxWidth, Fonts, Functional, Surface, TextColor, Typography } from '@/theme';
import { historyRows, restSphereName, rewardRowState } from './logic';
import { fill, SHOP_TEXT } from './texts';
import { COIN_FORMS } from '@/screens/today/texts';

const coinWord = (n: number, locale: Locale) => plural(n, locale, COIN_FORMS);

/** How long a second press on the same reward is taken as the same press (a double click or a bounce). */
export const REDEEM_SETTLE_MS = 800;

export function RewardsScreen() {
  const { locale, navigate } = useUi();
  const tx = t(SHOP_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const progress = useProgressSection();
  const scroll = useScrollMemory();
  const rewards = useAppStore((s) => s.rewards);
  const redemptions = useAppStore((s) => s.redemptions);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const balance = useAppStore(selectCoinBalance);
  const { toast, showToast } = useToast();
  const [confirm, setConfirm] = useState<string | null>(null);
  const settling = useRef(new Set<string>());
  // The tour's row target sits on the reward the tour has just seen made.
  const tourReward = useTourCaptured('rewardId');

  const recovery = rewards.filter((r) => r.category === 'recovery');
  const bonuses = rewards.filter((r) => r.category !== 'recovery');
  const history = useMemo(() => historyRows(redemptions, dayStartHour), [redemptions, dayStartHour]);
  const rest = restSphereName(spheres);
  const newReward = () => navigate('/rewards/new');

  const redeem = (r: Reward) => {
    if (settling.current.has(r.id)) return;
    settling.current.add(r.id);
    setTimeout(() => settling.current.delete(r.id), REDEEM_SETTLE_MS);
    onAnswer(useAppStore.getState().redeemReward(r.id), (res) => {
      if (res.ok) showToast(res.coinsSpent > 0 ? fill(tx.spent, { coinsSpent: res.coinsSpent, unit: coinWord(res.coinsSpent, locale), title: r.title }) : fill(tx.credited, { xp: formatXpAmount(res.xpEarned) }));
      else if (res.reason === 'not-enough-coins') showToast(tx.notEnough);
    });
  };

  const chip = (
    <View style={styles.balance} {...({ dataSet: { coinBalance: String(balance) } } as object)}>
      <Icon name="paid" size={16} color={Functional.xpGold} />
      <Text style={styles.balanceText}>{fill(tx.coins, { balance, unit: coinWord(balance, locale) })}</Text>
    </View>
  );

  let body: React.ReactNode;
  if (rewards.length === 0) {
    body = <EmptyState icon="redeem" title={tx.emptyTitle} subtitle={tx.emptySubtitle} actionLabel={tx.newReward} onAction={newReward} />;
  } else {
    const section = (title: string, list: Reward[]) =>
      list.length ? (
        <View style={styles.group}>
          <SectionHeader title={title} count={list.length} />
          <View style={styles.card}>
            {list.map((r, i) => (
              <View key={r.id}>
                {i > 0 ? <View style={styles.hairline} /> : null}
                <RewardRow reward={r} balance={balance} rest={rest} coach={r.id === tourReward} onRedeem={() => redeem(r)} onDelete={() => setConfirm(r.id)} />
              </View>
            ))}
          </View>
        </View>
      ) : null;
    body = (
      <>
        {section(tx.recovery, recovery)}
        {section(tx.bonuses, bonuses)}
        {history.length ? (
          <View style={styles.group} {...({ dataSet: { rewardHistory: '' } } as object)}>
            <SectionHeader title={tx.history} />
            <View style={styles.card}>
              {history.map(({ redemption: h, day }, i) => (
                <View key={h.id}>
                  {i > 0 ? <View style={styles.hairline} /> : null}
                  <View style={styles.row} {...({ dataSet: { redemption: h.id, day } } as object)}>
                    <View style={styles.main}>
                      <Text numberOfLines={2} style={styles.rowTitle}>
                        {h.rewardTitle}
                      </Text>
                      <Text style={styles.sub}>{formatDayKeyShort(day, locale)}</Text>
                    </View>
                    {h.coinsSpent > 0 ? (
                      <View style={styles.cost}>
                        <Icon name="paid" size={14} color={Functional.xpGold} />
                        <Text style={styles.costText}>−{groupThin(h.coinsSpent)}</Text>
                      </View>
                    ) : null}
                    {h.xpEarned > 0 ? <XPInline xp={h.xpEarned} color={Functional.success} /> : null}
                  </View>
                </View>
              ))}
            </View>
          </View>
        ) : null}
      </>
    );
  }

  return (
    <>
      <ScrollView
        {...scroll}
        style={styles.fill}
        contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]}
        {...({ dataSet: { screen: 'rewards' } } as object)}
      >
        <ProgressPage state={progress} style={styles.column}>
          <PageHeader
            title={progress.hosted ? progress.title : tx.title}
            action={{ label: tx.newReward, onPress: newReward, coach: 'rewards.new' }}
            right={chip}
          />
          {body}
        </ProgressPage>
      </ScrollView>
      <Dialog visible={confirm !== null} onDismiss={() => setConfirm(null)} label={tx.deleteTitle}>
        <DialogBody title={tx.deleteTitle} subtitle={tx.deleteText}>
          <ButtonRow>
            <Button label={tx.cancel} tone="tint" onPress={() => setConfirm(null)} />
            <Button
              label={tx.delete}
              tone="danger"
              onPress={() => {
                if (confirm) useAppStore.getState().deleteReward(confirm);
                setConfirm(null);
              }}
            />
          </ButtonRow>
        </DialogBody>
      </Dialog>
      <Toast toast={toast} />
    </>
  );
}

interface RowProps {
  reward: Reward;
  balance: number;
  rest: string | null;
  coach: boolean;
  onRedeem: () => void;
  onDelete: () => void;
}

function RewardRow({ reward, balance, rest, coach, onRedeem, onDelete }: RowProps) {
  const { locale } = useUi();
  const tx = t(SHOP_TEXT, locale);
  const { accent } = useThemeColors();
  const ref = useCoachTarget('rewards.row', coach);
  const st = rewardRowState(reward, balance);
  const isRecovery = reward.category === 'recovery';
  const xp = formatXpAmount(REST_BLOCK_XP);
  const name = isRecovery ? tx.checkOff : fill(tx.buyFor, { cost: reward.cost });
  return (
    <View ref={ref} style={styles.row} {...({ dataSet: { rewardRow: reward.id, redeemed: String(reward.timesRedeemed) } } as object)}>
      <View style={styles.main}>
        <Text numberOfLines={2} style={styles.rowTitle}>
          {reward.title}
        </Text>
        {isRecovery ? (
          <>
            <Text style={styles.sub}>{tx.recoveryFree}</Text>
            <Text style={[styles.sub, { color: Functional.success }]}>{rest ? fill(tx.toSphere, { xp, sphere: rest }) : xp}</Text>
          </>
        ) : !st.usedUp && !st.affordable ? (
          <Text style={styles.sub}>{fill(st.missing === 1 ? tx.needOne : tx.need, { n: st.missing })}</Text>
        ) : null}
      </View>
      {!isRecovery ? (
        <View style={styles.cost} aria-label={fill(tx.costCoins, { cost: reward.cost, unit: coinWord(reward.cost, locale) })}>
          <Icon name="paid" size={14} color={Functional.xpGold} />
          <Text style={styles.costText}>{groupThin(reward.cost)}</Text>
        </View>
      ) : null}
      {st.usedUp ? (
        <Text style={styles.used}>{tx.used}</Text>
      ) : (
        <Pressable
          role="button"
          aria-label={name}
          aria-disabled={!st.redeemable || undefined}
          disabled={!st.redeemable}
          onPress={onRedeem}
          style={[styles.redeem, { backgroundColor: accent.primary }, !st.redeemable && styles.disabled]}
        >
          <Text style={[styles.redeemText, { color: accent.onPrimary }]}>{isRecovery ? tx.checkOff : tx.buy}</Text>
        </Pressable>
      )}
      <Pressable role="button" aria-label={tx.delete} onPress={onDelete} hitSlop={6} style={styles.trash}>
        <Icon name="delete" size={18} color={TextColor.secondary} />
      </Pressable>
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 24 },
  balance: { flexDirection: 'row', alignItems: 'center', gap: 6, height: 30, paddingHorizontal: 10, borderRadius: 15, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hairline, alignSelf: 'flex-start' },
  balanceText: { ...Typography.smallMed, fontFamily: Fonts.mono, color: TextColor.primary, fontVariant: ['tabular-nums'] },
  group: { gap: 8 },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, overflow: 'hidden' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 14 },
  row: { flexDirection: 'row', alignItems: 'center', gap: 12, paddingVertical: 12, paddingHorizontal: 14, minHeight: 56 },
  main: { flex: 1, gap: 2 },
  rowTitle: { ...Typography.bodyMed, color: TextColor.primary },
  sub: { ...Typography.small, color: TextColor.secondary },
  cost: { flexDirection: 'row', alignItems: 'center', gap: 4 },
  costText: { ...Typography.smallMed, fontFamily: Fonts.mono, color: TextColor.primary, fontVariant: ['tabular-nums'] },
  used: { ...Typography.smallMed, color: TextColor.secondary },
  redeem: { height: 32, paddingHorizontal: 14, borderRadius: 8, alignItems: 'center', justifyContent: 'center' },
  redeemText: { ...Typography.smallMed, fontWeight: '600' },
  disabled: { opacity: 0.5 },
  trash: { width: 32, height: 32, borderRadius: 8, alignItems: 'center', justifyContent: 'center' },
});
