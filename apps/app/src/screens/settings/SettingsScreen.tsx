// The settings screen: one scrolling page of sections. Every change applies at once; text fields
// apply on each keystroke whenever what is typed so far parses.
import { useEffect, useState } from 'react';
import { ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { useRouter } from 'expo-router';
import {
  HelpHint, RowButton, RowDivider, Segmented, SegmentedPills, SettingRow, SettingsGroup, SettingsSection, Toast, Toggle, useToast, useUi,
} from '@/components';
import { formatPercent, t } from '@/i18n';
import { onAnswer, useAppStore } from '@/store';
import { ledgerTotals } from '@/rules/ledger';
import { escrowOf } from '@/rules/settings';
import { formatHm } from '@/rules/time-of-day';
import type { ThemeChoice } from '@/rules/types';
import { MOBILE_CONTENT_TOP, PageHeader, openExternalUrl, useScrollMemory } from '@/chrome/screen';
import { useDevicePrefs } from '@/platform/prefs';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useShortcutsHelp } from '@/chrome/stores';
import { SHORTCUT_UI } from '@/chrome/shortcuts';
import { nextZoom } from '@/chrome/ShortcutsHost';
import { hasFinePointer } from '@/platform/env';
import { useAppVersion } from '@/platform/version';
import { IS_BETA, Border, Surface, TextColor, Typography } from '@/theme';
import { LEGAL_STR, PRIVACY_URL, TERMS_URL } from '@/screens/account/legal';
import { cardContent, installingLabel, settingsStatus, updatesSupported, useUpdateStore, type DownloadBytes } from '@/update';
import { TOUR_COPY, openTourStart } from '@/tour';
import { useOnboardingStore } from '@/screens/onboarding/store';
import { CalendarSection } from './CalendarSection';
import { DataSection } from './DataSection';
import { dayStartText, leadingInt, parseDayStart } from './fieldRules';
import { IosRemindersNote, iosBrowserTab, NotificationsSection } from './NotificationsSection';
import { notificationAdapter } from './notifications';
import { FontSettingRow, LanguagePicker } from './pickers';
import { SyncSection } from './SyncSection';
import { TabBarSettings } from './TabBarSettings';
import { chargedText, fill, SETTINGS_TEXT, type SettingsTexts } from './texts';

const THEMES: ThemeChoice[] = ['system', 'light', 'dark', 'tallowind', 'amber', 'cool', 'violet'];

function themeLabel(id: ThemeChoice, tx: SettingsTexts): string {
  return { system: tx.themeSystem, light: tx.themeLight, dark: tx.themeDark, tallowind: 'tallowind', amber: tx.themeAmber, cool: tx.themeCool, violet: tx.themeViolet }[id];
}
function themeDesc(id: string, tx: SettingsTexts): string {
  const d: Record<string, string> = {
    system: tx.descSystem, light: tx.descLight, dark: tx.descDark, tallowind: tx.descTallowind, amber: tx.descAmber, cool: tx.descCool, violet: tx.descViolet,
  };
  return d[id] ?? tx.descSystem;
}

/**
 * False until the screen's first frame is on screen, then true. A frame callback runs just before that
 * frame is drawn, so the switch waits one more task; the timer covers a page that draws no frames (hidden).
 */
function useAfterFirstPaint(): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    const done = () => setPainted(true);
    const fallback = setTimeout(done, 200);
    let after: ReturnType<typeof setTimeout> | undefined;
    const frame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => (after = setTimeout(done, 0))) : undefined;
    return () => {
      clearTimeout(fallback);
      if (after !== undefined) clearTimeout(after);
      if (frame !== undefined) cancelAnimationFrame(frame);
    };
  }, []);
  return painted;
}

export function SettingsScreen() {
  const { locale } = useUi();
  const tx = t(SETTINGS_TEXT, locale);
  const router = useRouter();
  const scroll = useScrollMemory();
  const { toast, showToast } = useToast();
  const mobileShell = useIsMobileShell();
  const { isMobile } = useBreakpoint();
  const [raised, setRaised] = useState(false);
  const version = useAppVersion();
  const rest = useAfterFirstPaint();

  return (
    <View style={styles.screen}>
      <ScrollView {...scroll} keyboardShouldPersistTaps="handled" contentContainerStyle={[styles.content, isMobile && styles.contentPhone, mobileShell && styles.contentUnderBar]}>
        <View style={styles.column}>
          <PageHeader title={tx.title} />
          <ProfileSection tx={tx} />
          <SyncSection onNotice={showToast} />
          {notificationAdapter.supported ? <NotificationsSection /> : iosBrowserTab() ? <IosRemindersNote /> : null}
          <GamificationSection tx={tx} showToast={showToast} />
          {/* The sections below the first screenful mount once it is painted. */}
          {rest ? (
            <>
              <AppearanceSection tx={tx} raised={raised} onDropdown={setRaised} />
              {mobileShell ? <TabBarSettings /> : null}
              <DataSection showToast={showToast} />
              <CalendarSection onNotice={showToast} />
              {updatesSupported() ? <UpdatesSection tx={tx} version={version} /> : null}
              <SettingsSection title={tx.guide}>
                <SettingsGroup>
                  <SettingRow title={tx.howItWorks} desc={tx.howItWorksDesc} onPress={() => router.push('/guide')} />
                  <RowDivider />
                  <SettingRow title={tx.retakeIntro} desc={tx.retakeIntroDesc} onPress={() => useOnboardingStore.getState().openWelcome()} />
                  <RowDivider />
                  <SettingRow title={t(TOUR_COPY, locale).ui.settingsRow} desc={t(TOUR_COPY, locale).ui.settingsRowDesc} onPress={openTourStart} />
                  {!mobileShell && hasFinePointer ? (
                    <>
                      <RowDivider />
                      <SettingRow title={t(SHORTCUT_UI, locale).title} desc={t(SHORTCUT_UI, locale).settingsDesc} onPress={() => useShortcutsHelp.getState().setOpen(true)} />
                    </>
                  ) : null}
                </SettingsGroup>
              </SettingsSection>
              <SettingsSection title={t(LEGAL_STR, locale).section}>
                <SettingsGroup>
                  <SettingRow title={t(LEGAL_STR, locale).privacy} onPress={() => void openExternalUrl(PRIVACY_URL)} />
                  <RowDivider />
                  <SettingRow title={t(LEGAL_STR, locale).terms} onPress={() => void openExternalUrl(TERMS_URL)} />
                  <RowDivider />
                  <SettingRow title={t(LEGAL_STR, locale).about} onPress={() => router.push('/about')} />
                </SettingsGroup>
              </SettingsSection>
              <Text style={styles.version} testID="settings-version">
                {`tallowind v${version}${IS_BETA ? ` \u00b7 ${tx.beta}` : ''}`}
              </Text>
            </>
          ) : null}
        </View>
      </ScrollView>
      <Toast toast={toast} />
    </View>
  );
}

function ProfileSection({ tx }: { tx: SettingsTexts }) {
  const router = useRouter();
  const [name, setName] = useState(() => useAppStore.getState().profile.name);
  const setProfileName = useAppStore((s) => s.setProfileName);
  return (
    <SettingsSection title={tx.profile}>
      <SettingsGroup>
        <SettingRow
          title={tx.name}
          desc={tx.nameDesc}
          control={
            <TextInput
              aria-label={tx.name}
              value={name}
              placeholder={tx.namePlaceholder}
              placeholderTextColor={TextColor.muted}
              onChangeText={(v) => {
                setName(v);
                setProfileName(v);
              }}
              style={[styles.field, styles.nameField]}
              testID="settings-name"
            />
          }
        />
        <RowDivider />
        <SettingRow title={tx.account} desc={tx.accountDesc} onPress={() => router.push('/account')} />
        <RowDivider />
        <SettingRow title={tx.spheres} desc={tx.spheresDesc} onPress={() => router.push('/spheres')} />
      </SettingsGroup>
    </SettingsSection>
  );
}

function GamificationSection({ tx, showToast }: { tx: SettingsTexts; showToast(text: string): void }) {
  const { locale } = useUi();
  const settings = useAppStore((s) => s.settings);
  const updateSettings = useAppStore((s) => s.updateSettings);
  const timeFormat = useDevicePrefs((s) => s.timeFormat);
  const { isMobile } = useBreakpoint();
  const [amount, setAmount] = useState('20');
  const [dayStart, setDayStart] = useState(() => dayStartText(useAppStore.getState().settings.dayStartHour, timeFormat));
  const [norm, setNorm] = useState(() => String(useAppStore.getState().settings.dailyNormWeight));
  useEffect(() => {
    // The field is rewritten only when the time format changes.
    setDayStart(dayStartText(useAppStore.getState().settings.dayStartHour, timeFormat));
  }, [timeFormat]);

  const charge = () => {
    const n = leadingInt(amount);
    if (n === null || n <= 0) return;
    onAnswer(useAppStore.getState().applyManualPenalty(n, tx.manualNote), ({ applied }) =>
      showToast(applied > 0 ? chargedText(applied, locale) : tx.nothingCharged));
  };
  const escrow = escrowOf(settings);
  const setEscrow = (enabled: boolean) => {
    if (!enabled) {
      const held = ledgerTotals(useAppStore.getState().ledger).heldXp;
      if (held > 0) showToast(fill(tx.heldPaidOut, { n: held }));
    }
    updateSettings({ escrow: { ...escrow, enabled } });
  };

  return (
    <SettingsSection title={tx.gamification}>
      <SettingsGroup>
        <SettingRow
          title={tx.penalties}
          desc={settings.penaltiesEnabled ? tx.penaltiesOn : tx.penaltiesOff}
          control={<Toggle label={tx.penalties} value={settings.penaltiesEnabled} onValueChange={(v) => updateSettings({ penaltiesEnabled: v })} />}
        />
        {settings.penaltiesEnabled ? (
          <>
            <RowDivider />
            <SettingRow
              title={tx.manualPenalty}
              desc={tx.manualPenaltyDesc}
              control={
                <View style={styles.inline}>
                  <TextInput aria-label={tx.manualPenalty} inputMode="numeric" value={amount} onChangeText={setAmount} style={[styles.field, styles.numberField]} testID="settings-penalty-amount" />
                  <RowButton label={tx.charge} onPress={charge} />
                </View>
              }
            />
            <RowDivider />
            <SettingRow
              title={tx.hardcore}
              desc={settings.hardcoreBalance ? tx.hardcoreOn : tx.hardcoreOff}
              control={<Toggle label={tx.hardcore} value={settings.hardcoreBalance} onValueChange={(v) => updateSettings({ hardcoreBalance: v })} />}
            />
          </>
        ) : null}
        <RowDivider />
        <SettingRow
          title={tx.escrow}
          help={<HelpHint id="escrow" />}
          desc={escrow.enabled ? fill(tx.escrowOn, { p: formatPercent(escrow.payoutPercent, locale) }) : tx.escrowOff}
          stacked={isMobile}
          control={
            <View style={styles.inline}>
              <SegmentedPills
                options={([50, 70] as const).map((p) => ({ key: p, label: formatPercent(p, locale) }))}
                value={escrow.payoutPercent}
                onChange={(payoutPercent) => updateSettings({ escrow: { ...escrow, payoutPercent } })}
              />
              <Toggle label={tx.escrow} value={escrow.enabled} onValueChange={setEscrow} />
            </View>
          }
        />
        <RowDivider />
        <SettingRow
          title={tx.qualityPrompt}
          desc={tx.qualityPromptDesc}
          control={<Toggle label={tx.qualityPrompt} value={settings.qualityPromptEnabled} onValueChange={(v) => updateSettings({ qualityPromptEnabled: v })} />}
        />
        <RowDivider />
        <SettingRow title={tx.pauseMode} desc={tx.pauseModeDesc} control={<Toggle label={tx.pauseMode} value={settings.pauseMode} onValueChange={(v) => updateSettings({ pauseMode: v })} />} />
        <RowDivider />
        <SettingRow
          title={tx.dayStart}
          desc={tx.dayStartDesc}
          control={
            <TextInput
              aria-label={tx.dayStart}
              value={dayStart}
              onChangeText={(v) => {
                setDayStart(v);
                const hour = parseDayStart(v, timeFormat, useAppStore.getState().settings.dayStartHour);
                if (hour !== null) updateSettings({ dayStartHour: hour });
              }}
              style={[styles.field, timeFormat === '12h' ? styles.wideField : styles.numberField]}
              testID="settings-day-start"
            />
          }
        />
        <RowDivider />
        <SettingRow
          title={tx.dailyNorm}
          help={<HelpHint id="loadNorm" />}
          desc={tx.dailyNormDesc}
          control={
            <TextInput
              aria-label={tx.dailyNorm}
              inputMode="numeric"
              value={norm}
              onChangeText={(v) => {
                setNorm(v);
                const n = leadingInt(v);
                if (n !== null && n > 0) updateSettings({ dailyNormWeight: n });
              }}
              style={[styles.field, styles.numberField]}
              testID="settings-daily-norm"
            />
          }
        />
      </SettingsGroup>
    </SettingsSection>
  );
}

function AppearanceSection({ tx, raised, onDropdown }: { tx: SettingsTexts; raised: boolean; onDropdown(open: boolean): void }) {
  const { locale } = useUi();
  const theme = useAppStore((s) => s.settings.theme);
  const uiScale = useAppStore((s) => s.settings.uiScale) || 1;
  const updateSettings = useAppStore((s) => s.updateSettings);
  const setLocale = useAppStore((s) => s.setLocale);
  const timeFormat = useDevicePrefs((s) => s.timeFormat);
  const setTimeFormat = useDevicePrefs((s) => s.setTimeFormat);
  const setUiScale = useDevicePrefs((s) => s.setUiScale);
  const { isMobile } = useBreakpoint();
  const [langOpen, setLangOpen] = useState(false);
  const [fontOpen, setFontOpen] = useState(false);
  useEffect(() => onDropdown(langOpen || fontOpen), [langOpen, fontOpen, onDropdown]);
  const scaleTo = (step: number) => {
    const v = nextZoom(uiScale, step);
    setUiScale(v);
    updateSettings({ uiScale: v });
  };
  return (
    <SettingsSection title={tx.appearance} raised={raised}>
      <SettingsGroup clip={false} raised={raised}>
        <SettingRow
          title={tx.theme}
          desc={themeDesc(theme, tx)}
          stacked={isMobile}
          control={<SegmentedPills label={tx.theme} options={THEMES.map((id) => ({ key: id, label: themeLabel(id, tx) }))} value={theme as ThemeChoice} onChange={(id) => id !== theme && updateSettings({ theme: id })} />}
        />
        <RowDivider />
        <SettingRow
          title={tx.scale}
          desc={isMobile ? tx.scaleDescMobile : tx.scaleDesc}
          control={
            <View style={styles.inline}>
              <RowButton label="-" onPress={() => scaleTo(-0.05)} />
              <Text style={styles.scale} aria-live="polite" testID="settings-scale">
                {formatPercent(Math.round(uiScale * 100), locale)}
              </Text>
              <RowButton label="+" onPress={() => scaleTo(0.05)} />
            </View>
          }
        />
        <RowDivider />
        <View style={fontOpen ? styles.raised : undefined}>
          <FontSettingRow onOpenChange={setFontOpen} />
        </View>
        <RowDivider />
        <SettingRow
          title={tx.timeFormat}
          desc={tx.timeFormatDesc}
          stacked={isMobile}
          control={
            <Segmented
              items={(['24h', '12h'] as const).map((id) => ({ id, label: formatHm('13:00', id) }))}
              value={timeFormat}
              onChange={(id) => setTimeFormat(id)}
            />
          }
        />
        <RowDivider />
        <View style={langOpen ? styles.raised : undefined}>
          <SettingRow title={tx.language} desc={tx.languageDesc} control={<LanguagePicker label={tx.language} value={locale} onChange={(l) => void setLocale(l)} onOpenChange={setLangOpen} />} />
        </View>
      </SettingsGroup>
    </SettingsSection>
  );
}

const megabytes = (n: number, locale: string) =>
  new Intl.NumberFormat(locale, { style: 'unit', unit: 'megabyte', maximumFractionDigits: 1 }).format(n / 1_000_000);

/** The percent and, where the size is known, the bytes received of the total. */
function downloadFigure(progress: number, bytes: DownloadBytes | null, locale: string) {
  const pct = formatPercent(Math.round(progress * 100), locale);
  return bytes && bytes.total ? `${pct} · ${megabytes(bytes.received, locale)} / ${megabytes(bytes.total, locale)}` : pct;
}

function UpdatesSection({ tx, version }: { tx: SettingsTexts; version: string }) {
  const { locale } = useUi();
  const state = useUpdateStore();
  const status = settingsStatus(state);
  // The release found is offered here as on the update card: "Update", or "Try again" after a failure.
  const offer = state.phase === 'available' ? cardContent(state, locale) : null;
  const failedStep = state.phase === 'available' && (state.error === 'download' || state.error === 'install') ? offer?.title : undefined;
  const desc =
    failedStep ? failedStep : status === 'checking'
      ? tx.checking
      : status === 'upToDate'
        ? tx.upToDate
        : status === 'found'
          ? fill(tx.found, { v: state.version ?? '' })
          : status === 'downloading'
            ? state.progress === null
              ? tx.downloading
              : fill(tx.downloadingPct, { p: downloadFigure(state.progress, state.bytes, locale) })
            : status === 'installing'
              ? installingLabel(locale)
              : status === 'ready'
                ? tx.ready
                : status === 'failed'
                  ? tx.failed
                  : undefined;
  const enabled = ['idle', 'error', 'available', 'checking'].includes(state.phase);
  return (
    <SettingsSection title={tx.updates}>
      <SettingsGroup>
        <SettingRow
          title={`v${version}`}
          desc={desc}
          control={
            state.phase === 'ready' ? (
              <RowButton label={tx.ready} onPress={() => void state.restart()} />
            ) : (
              <View style={styles.inline}>
                {offer?.action ? <RowButton label={offer.action.label} onPress={() => void state.update()} /> : null}
                <RowButton
                  label={state.phase === 'checking' ? tx.checking : tx.checkForUpdates}
                  busy={state.phase === 'checking'}
                  disabled={!enabled}
                  onPress={() => void state.check({ manual: true })}
                />
              </View>
            )
          }
        />
      </SettingsGroup>
    </SettingsSection>
  );
}

const styles = StyleSheet.create({
  screen: { flex: 1, backgroundColor: Surface.canvas },
  content: { paddingHorizontal: 24, paddingBottom: 48, alignItems: 'center' },
  contentPhone: { paddingHorizontal: 12 },
  // The mobile top bar lies over the page: the first heading starts below it.
  contentUnderBar: { paddingTop: MOBILE_CONTENT_TOP },
  column: { width: '100%', maxWidth: 892, gap: 24 },
  inline: { flexDirection: 'row', alignItems: 'center', gap: 8, flexWrap: 'wrap' },
  raised: { zIndex: 50 },
  field: {
    ...Typography.body,
    color: TextColor.primary,
    minHeight: 36,
    paddingHorizontal: 10,
    borderRadius: 8,
    borderWidth: StyleSheet.hairlineWidth,
    borderColor: Border.hover,
    backgroundColor: Surface.canvas,
  },
  nameField: { width: 200, textAlign: 'right' },
  numberField: { width: 72, textAlign: 'center' },
  wideField: { width: 104, textAlign: 'center' },
  scale: { ...Typography.bodyMed, color: TextColor.primary, minWidth: 52, textAlign: 'center' },
  version: { ...Typography.caption, color: TextColor.secondary, textAlign: 'center' },
});
