// The first-run welcome: a language page, then up to four short steps (account, name, life areas,
// reminders), shown full screen in place of the interface. Every way out closes it through the
// onboarding store, which hands over to the tour's start prompt.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { Button, RevealView, Toggle, useThemeColors } from '@/components';
import { useBreakpoint } from '@/chrome/breakpoint';
import { windowDrag } from '@/chrome/screen';
import { BetaPill } from '@/chrome/BetaPill';
import { BRAND_NAME } from '@/chrome/texts';
import { isSyncConfigured } from '@/auth/config';
import { useAuthStore } from '@/auth/store';
import { LOCALE_OPTIONS, t, type Locale } from '@/i18n';
import { hasDom } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import { notificationAdapter, useNotificationPrefs } from '@/reminders/notifications';
import { webPushSupported } from '@/reminders/push';
import { hasLocalData, shouldOfferAccount, welcomeSteps, type WelcomeStep } from '@/rules/welcome';
import { AuthForm } from '@/screens/account/AuthForm';
import { canHideSphere, useAppStore } from '@/store';
import { AccentColor, Border, Fonts, introRise, pageEnterBack, pageEnterForward, sphereColor, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { BrandMark } from './BrandMark';
import { useOnboardingStore } from './store';
import { fill, WELCOME_TEXT } from './texts';
import { webStyle, pageElement } from '@/components/web';

type Texts = (typeof WELCOME_TEXT)['en'];
type ReminderState = 'asked' | 'on' | 'denied' | null;

/** The title bar's height in the desktop shell: the strip the window is dragged by. */
const DRAG_STRIP = 43;
// The brand mark waits this long before it rises; without a DOM the wait is longer.
const PAUSE = hasDom ? 150 : 450;

/** The steps of this run, fixed when the flow mounts. */
export function stepsNow(): WelcomeStep[] {
  const s = useAppStore.getState();
  const account = shouldOfferAccount({ syncConfigured: isSyncConfigured(), signedIn: !!useAuthStore.getState().user, hasLocalData: hasLocalData(s) });
  return welcomeSteps({ account, reminders: notificationAdapter.supported });
}

export function Welcome() {
  const locale = useAppStore((s) => s.locale);
  const tx = t(WELCOME_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const [steps] = useState(stepsNow);
  const [index, setIndex] = useState(0);
  const [dir, setDir] = useState<1 | -1>(1);
  const [name, setName] = useState(() => useAppStore.getState().profile.name ?? '');
  const [reminders, setReminders] = useState<ReminderState>(null);
  const scroll = useRef<ScrollView>(null);
  const heading = useRef<Text>(null);
  const nameField = useRef<TextInput>(null);
  const close = () => useOnboardingStore.getState().closeWelcome();

  const go = (to: number) => {
    if (to > steps.length) return close();
    setDir(to >= index ? 1 : -1);
    setIndex(Math.max(0, to));
  };
  // A new page starts at its top, with its title read out first; the name page starts in its only field, so a
  // name typed at once is kept.
  const step = index > 0 ? steps[index - 1] : null;
  useEffect(() => {
    scroll.current?.scrollTo?.({ y: 0, animated: false });
    const el = pageElement(step === 'name' ? nameField.current : heading.current);
    if (el && typeof el.focus === 'function') el.focus({ preventScroll: true } as FocusOptions);
  }, [index, step]);

  const saveName = () => {
    const v = name.trim();
    if (v) useAppStore.getState().setProfileName(v);
  };
  const next = () => {
    if (step === 'name') saveName();
    go(index + 1);
  };
  const pickLocale = (l: Locale) => {
    void useAppStore.getState().setLocale(l);
    go(1);
  };

  return (
    <View style={styles.screen} {...({ dataSet: { welcome: step ?? 'intro' } } as object)}>
      {isDesktopShell() ? <View style={styles.drag} {...windowDrag} /> : null}
      <View role="main" aria-label={tx.welcome} style={styles.fill}>
        {step ? (
          <View style={[styles.header, isMobile && styles.headerMobile]}>
            <Text style={styles.stepOf}>{fill(tx.stepOf, { n: String(index), m: String(steps.length) })}</Text>
            <Pressable role="button" onPress={close} style={styles.textButton} {...({ dataSet: { hit: '44y' } } as object)}>
              <Text style={styles.textButtonLabel}>{tx.close}</Text>
            </Pressable>
          </View>
        ) : null}
        <ScrollView ref={scroll} style={styles.fill} contentContainerStyle={[styles.body, isMobile && styles.bodyMobile, !step && styles.bodyIntro]}>
          <RevealView key={index} {...(dir > 0 ? pageEnterForward : pageEnterBack)} style={styles.column}>
            {step === null ? (
              <Intro tx={tx} locale={locale} onPick={pickLocale} headingRef={heading} />
            ) : step === 'account' ? (
              <AccountStep tx={tx} first={index === 1} headingRef={heading} onSignedIn={close} onSignedUp={(r) => !r.needsConfirmation && go(index + 1)} />
            ) : step === 'name' ? (
              <NameStep tx={tx} first={index === 1} name={name} onName={setName} onSubmit={next} headingRef={heading} fieldRef={nameField} />
            ) : step === 'spheres' ? (
              <SpheresStep tx={tx} headingRef={heading} />
            ) : (
              <RemindersStep tx={tx} state={reminders} onState={setReminders} onNotNow={() => go(index + 1)} headingRef={heading} />
            )}
          </RevealView>
        </ScrollView>
        {step ? (
          <View style={[styles.footer, isMobile && styles.footerMobile]}>
            <Pressable role="button" onPress={() => go(index - 1)} style={styles.textButton}>
              <Text style={styles.textButtonLabel}>{tx.back}</Text>
            </Pressable>
            <View style={styles.footerRight}>
              <Pressable role="button" onPress={() => go(index + 1)} style={styles.textButton}>
                <Text style={styles.textButtonLabel}>{tx.skip}</Text>
              </Pressable>
              {step === 'account' && !useAuthStore.getState().user ? (
                <Pressable role="button" onPress={next} style={styles.textButton}>
                  <Text style={styles.textButtonLabel}>{tx.next}</Text>
                </Pressable>
              ) : (
                <Button label={tx.next} onPress={next} />
              )}
            </View>
          </View>
        ) : null}
      </View>
    </View>
  );
}

interface StepProps {
  tx: Texts;
  headingRef: React.RefObject<Text | null>;
}

/** Each step is a page of its own, so its title is the page's level-one heading. */
function Title({ text, headingRef, brand = false }: { text: string; headingRef: StepProps['headingRef']; brand?: boolean }) {
  return (
    <Text ref={headingRef} role="heading" aria-level={1} {...({ tabIndex: -1 } as object)} style={brand ? styles.brandName : styles.title}>
      {text}
    </Text>
  );
}

function Intro({ tx, locale, onPick, headingRef }: StepProps & { locale: Locale; onPick: (l: Locale) => void }) {
  const { accent } = useThemeColors();
  return (
    <View style={styles.intro}>
      <RevealView fromY={160} fromOpacity={0} duration={650} delay={PAUSE}>
        <BrandMark size={76} />
      </RevealView>
      <RevealView {...introRise(0, PAUSE)} style={styles.nameLine}>
        <Title text={BRAND_NAME} headingRef={headingRef} brand />
        <BetaPill />
      </RevealView>
      <RevealView {...introRise(1, PAUSE)}>
        <Text style={styles.tagline}>{tx.introTagline}</Text>
      </RevealView>
      <RevealView {...introRise(2, PAUSE)} style={styles.languages}>
        <Text style={styles.caption}>{tx.introLanguage}</Text>
        <View style={styles.languageList}>
          {LOCALE_OPTIONS.map((o) => {
            const on = o.id === locale;
            return (
              <Pressable
                key={o.id}
                role="button"
                aria-pressed={on}
                {...({ lang: o.id } as object)}
                onPress={() => onPick(o.id)}
                style={({ pressed }) => [styles.language, on && { borderColor: accent.primary, backgroundColor: withAlpha(AccentColor, 0.1) }, pressed && { backgroundColor: Surface.hover }]}
              >
                <Text aria-hidden style={styles.flag}>
                  {o.flag}
                </Text>
                <Text style={[styles.languageName, on && { color: accent.primary }]}>{o.name}</Text>
              </Pressable>
            );
          })}
        </View>
      </RevealView>
      <RevealView {...introRise(3, PAUSE)}>
        <Text style={styles.caption}>{tx.credits}</Text>
      </RevealView>
    </View>
  );
}

function AccountStep({ tx, first, headingRef, onSignedIn, onSignedUp }: StepProps & { first: boolean; onSignedIn: () => void; onSignedUp: (r: { needsConfirmation: boolean }) => void }) {
  const user = useAuthStore((s) => s.user);
  return (
    <View style={styles.step}>
      {!user ? <BrandMark size={56} /> : null}
      <Title text={first ? tx.nameTitle : tx.accountTitle} headingRef={headingRef} />
      {first ? <Text style={styles.text}>{tx.nameBody}</Text> : null}
      <Text style={styles.text}>{tx.accountBody}</Text>
      {user ? (
        <Text style={styles.text}>{fill(tx.signedInAs, { email: user.email })}</Text>
      ) : (
        <>
          <AuthForm initialMode="signin" onSignedIn={onSignedIn} onSignedUp={onSignedUp} />
          <Text style={styles.note}>{tx.accountLater}</Text>
        </>
      )}
    </View>
  );
}

function NameStep({ tx, first, name, onName, onSubmit, headingRef, fieldRef }: StepProps & { first: boolean; name: string; onName: (v: string) => void; onSubmit: () => void; fieldRef: RefObject<TextInput | null> }) {
  const placeholder = first ? tx.namePlaceholder : tx.nameShort;
  return (
    <View style={styles.step}>
      <Title text={first ? tx.nameTitle : tx.namePlaceholder} headingRef={headingRef} />
      {first ? <Text style={styles.text}>{tx.nameBody}</Text> : null}
      <Text style={styles.text}>{tx.method}</Text>
      <TextInput
        ref={fieldRef}
        value={name}
        onChangeText={onName}
        onSubmitEditing={onSubmit}
        placeholder={placeholder}
        placeholderTextColor={TextColor.muted}
        aria-label={tx.nameShort}
        autoComplete="nickname"
        maxLength={60}
        style={styles.input}
        {...({ dataSet: { '1pIgnore': 'true', lpignore: 'true', bwignore: 'true' } } as object)}
      />
    </View>
  );
}

function SpheresStep({ tx, headingRef }: StepProps) {
  const spheres = useAppStore((s) => s.spheres);
  return (
    <View style={styles.step}>
      <Title text={tx.spheresTitle} headingRef={headingRef} />
      <Text style={styles.text}>{tx.spheresBody}</Text>
      <View style={styles.card}>
        {spheres.map((s, i) => {
          const on = !s.isArchived;
          const locked = on && !canHideSphere(spheres, s.id);
          const flip = () => {
            if (!locked) useAppStore.getState().updateSphere(s.id, { isArchived: on });
          };
          return (
            <View key={s.id} style={[styles.sphereRow, i > 0 && styles.divided]} {...({ dataSet: { sphereRow: s.colorKey } } as object)}>
              <Pressable aria-hidden tabIndex={-1} disabled={locked} onPress={flip} style={styles.sphereLabel}>
                <View style={[styles.dot, { backgroundColor: sphereColor(s.colorKey) }]} />
                <Text style={[styles.sphereName, !on && styles.dimmed]}>{s.name}</Text>
              </Pressable>
              <Toggle value={on} disabled={locked} label={`${tx.shown}: ${s.name}`} onValueChange={flip} />
            </View>
          );
        })}
      </View>
    </View>
  );
}

function RemindersStep({ tx, state, onState, onNotNow, headingRef }: StepProps & { state: ReminderState; onState: (s: ReminderState) => void; onNotNow: () => void }) {
  const turnOn = async () => {
    onState('asked');
    // A failed request counts as refused.
    const granted = await notificationAdapter.requestPermission().catch(() => false);
    if (granted) {
      const n = useNotificationPrefs.getState();
      n.setPrefs({ ...n.prefs, enabled: true });
    }
    onState(granted ? 'on' : 'denied');
  };
  return (
    <View style={styles.step}>
      <Title text={tx.remindersTitle} headingRef={headingRef} />
      <Text style={styles.text}>{tx.remindersBody}</Text>
      <Text style={styles.text}>{tx.remindersSettings}</Text>
      {webPushSupported() ? <Text style={styles.text}>{tx.remindersPush}</Text> : null}
      {state === 'on' || state === 'denied' ? (
        <Text role="status" style={styles.text}>
          {state === 'on' ? tx.remindersOn : tx.remindersDenied}
        </Text>
      ) : (
        <View style={styles.buttons}>
          <Button label={tx.turnOn} onPress={() => void turnOn()} disabled={state === 'asked'} />
          <Button label={tx.notNow} tone="tint" onPress={onNotNow} />
        </View>
      )}
    </View>
  );
}

const styles = StyleSheet.create({
  screen: { flex: 1, backgroundColor: Surface.canvas },
  fill: { flex: 1 },
  drag: { height: DRAG_STRIP },
  header: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 28, paddingTop: 16, paddingBottom: 8 },
  headerMobile: { paddingHorizontal: 16 },
  stepOf: { ...Typography.small, color: TextColor.secondary },
  body: { flexGrow: 1, paddingHorizontal: 28, paddingVertical: 24 },
  bodyMobile: { paddingHorizontal: 16 },
  bodyIntro: { justifyContent: 'center' },
  column: { width: '100%', maxWidth: 520, alignSelf: 'center' },
  intro: { alignItems: 'center', gap: 16 },
  nameLine: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  brandName: webStyle({ fontFamily: Fonts.brand, fontWeight: '700', fontSize: 34, lineHeight: 40, letterSpacing: -0.5, color: TextColor.primary, outlineStyle: 'none' }),
  tagline: { ...Typography.body, color: TextColor.secondary, textAlign: 'center' },
  languages: { width: '100%', gap: 10, alignItems: 'center' },
  languageList: { width: '100%', maxWidth: 360, gap: 8 },
  language: { height: 52, flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 16, borderRadius: 12, borderWidth: 1, borderColor: Border.hairline, backgroundColor: Surface.card },
  flag: { fontSize: 20 },
  languageName: { ...Typography.bodyMed, color: TextColor.primary },
  caption: { ...Typography.caption, color: TextColor.secondary, textAlign: 'center' },
  step: { gap: 16 },
  title: webStyle({ ...Typography.h1, color: TextColor.primary, outlineStyle: 'none' }),
  text: { ...Typography.body, color: TextColor.secondary },
  note: { ...Typography.small, color: TextColor.secondary },
  input: { ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 10 },
  card: { backgroundColor: Surface.card, borderRadius: 12, overflow: 'hidden' },
  sphereRow: { flexDirection: 'row', alignItems: 'center', gap: 12, minHeight: 52, paddingHorizontal: 16 },
  divided: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  sphereLabel: { flex: 1, flexDirection: 'row', alignItems: 'center', gap: 12, paddingVertical: 12 },
  dot: { width: 12, height: 12, borderRadius: 6 },
  sphereName: { ...Typography.bodyMed, color: TextColor.primary },
  dimmed: { color: TextColor.secondary },
  buttons: { flexDirection: 'row', gap: 12 },
  footer: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 28, paddingVertical: 16, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  footerMobile: { paddingHorizontal: 16 },
  footerRight: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  textButton: { minHeight: 44, paddingHorizontal: 12, justifyContent: 'center', borderRadius: 10 },
  textButtonLabel: { ...Typography.bodyMed, color: TextColor.primary },
});
