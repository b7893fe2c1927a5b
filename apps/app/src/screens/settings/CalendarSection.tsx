// The calendar-service sections of the settings: the link's state with its buttons, and the
// account's calendars to add to the app or remove, plus a new calendar made in the account.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ActivityIndicator, StyleSheet, TextInput, View } from 'react-native';
import { useRouter } from 'expo-router';
import { RowButton, RowDivider, SettingRow, SettingsGroup, SettingsSection, useThemeColors, useUi } from '@/components';
import { t, type TextTable } from '@/i18n';
import { useAuthStore } from '@/auth/store';
import { useSyncStore } from '@/sync';
import { useAppStore } from '@/store';
import { getActiveCalendarId, setActiveCalendarId } from '@/platform/prefs';
import { createGoogleCalendar, listGoogleCalendars, type CalendarListEntry } from '@/calendar/api';
import { connectGoogleCalendar, disconnectGoogleCalendar, getGoogleCalendarStatus, getValidGoogleAccessToken, provideLinkChangeSync } from '@/calendar/auth';
import { isGoogleCalendarConfigured, isPlainWeb } from '@/calendar/config';
import { GoogleAuthCancelledError, GoogleAuthExpiredError } from '@/calendar/errors';
import { googlePullIdle, pullGoogleCalendar } from '@/calendar/gated-pull';
import { Border, Surface, TextColor, Typography } from '@/theme';
import { fill } from './texts';

const EN = {
  section: 'Google Calendar',
  signInToKeep: 'Sign in to keep Google Calendar',
  signInToUse: 'Sign in to use Google Calendar',
  signInDesc: 'Google Calendar connects to your tallowind account, so one connection works on all your devices.',
  signIn: 'Sign in',
  reconnectAfterUpdate: 'Reconnect Google Calendar so it works on all your devices',
  connectedAs: 'Connected as {email}',
  reconnect: 'Reconnect',
  connecting: 'Connecting...',
  notConnected: 'Not connected',
  notAvailable: 'Google Calendar is not available in this version.',
  expired: 'Google Calendar access expired',
  syncNow: 'Sync now',
  syncing: 'Syncing...',
  disconnect: 'Disconnect',
  connectDesc: 'Connect to read and write events',
  connect: 'Connect',
  calendars: 'Calendars',
  calendarsNote: 'Connect specific Google calendars to route blocks to, or create a new one.',
  primary: 'Primary calendar',
  remove: 'Remove',
  addToApp: 'Add to app',
  newName: 'New calendar name',
  create: 'Create',
  noResponse: 'Google Calendar did not respond. Try reconnecting it',
  cancelled: 'Connection cancelled',
  connectFailed: 'Could not connect to Google Calendar',
  synced: 'Synced with Google Calendar',
  added: '{name} added',
};
type CalendarTexts = typeof EN;

const TEXT: TextTable<CalendarTexts> = {
  en: EN,
  ru: {
    section: 'Google Календарь', signInToKeep: 'Войдите, чтобы сохранить Google Календарь', signInToUse: 'Войдите, чтобы пользоваться Google Календарём',
    signInDesc: 'Google Календарь подключается к вашему аккаунту tallowind, поэтому одно подключение работает на всех устройствах.', signIn: 'Войти',
    reconnectAfterUpdate: 'Переподключите Google Календарь, чтобы он работал на всех устройствах', connectedAs: 'Подключено: {email}', reconnect: 'Переподключить',
    connecting: 'Подключение...', notConnected: 'Не подключено', notAvailable: 'Google Календарь недоступен в этой версии.', expired: 'Доступ к Google Календарю истёк',
    syncNow: 'Синхронизировать', syncing: 'Синхронизация...', disconnect: 'Отключить', connectDesc: 'Подключите, чтобы читать и записывать события', connect: 'Подключить',
    calendars: 'Календари', calendarsNote: 'Подключите нужные календари Google, чтобы направлять в них блоки, или создайте новый.', primary: 'Основной календарь',
    remove: 'Убрать', addToApp: 'Добавить', newName: 'Название нового календаря', create: 'Создать',
    noResponse: 'Google Календарь не ответил. Попробуйте переподключить его', cancelled: 'Подключение отменено', connectFailed: 'Не удалось подключиться к Google Календарю',
    synced: 'Синхронизировано с Google Календарём', added: '{name}: добавлен',
  },
  uk: {
    section: 'Google Календар', signInToKeep: 'Увійдіть, щоб зберегти Google Календар', signInToUse: 'Увійдіть, щоб користуватися Google Календарем',
    signInDesc: 'Google Календар підключається до вашого акаунта tallowind, тож одне підключення працює на всіх пристроях.', signIn: 'Увійти',
    reconnectAfterUpdate: 'Перепідключіть Google Календар, щоб він працював на всіх пристроях', connectedAs: 'Підключено: {email}', reconnect: 'Перепідключити',
    connecting: 'Підключення...', notConnected: 'Не підключено', notAvailable: 'Google Календар недоступний у цій версії.', expired: 'Доступ до Google Календаря закінчився',
    syncNow: 'Синхронізувати', syncing: 'Синхронізація...', disconnect: 'Відключити', connectDesc: 'Підключіть, щоб читати й записувати події', connect: 'Підключити',
    calendars: 'Календарі', calendarsNote: 'Підключіть потрібні календарі Google, щоб спрямовувати в них блоки, або створіть новий.', primary: 'Основний календар',
    remove: 'Прибрати', addToApp: 'Додати', newName: 'Назва нового календаря', create: 'Створити',
    noResponse: 'Google Календар не відповів. Спробуйте перепідключити його', cancelled: 'Підключення скасовано', connectFailed: 'Не вдалося підключитися до Google Календаря',
    synced: 'Синхронізовано з Google Календарем', added: '{name}: додано',
  },
  ro: {
    section: 'Google Calendar', signInToKeep: 'Conectează-te pentru a păstra Google Calendar', signInToUse: 'Conectează-te pentru a folosi Google Calendar',
    signInDesc: 'Google Calendar se leagă de contul tău tallowind, așa că o singură conexiune merge pe toate dispozitivele.', signIn: 'Conectare',
    reconnectAfterUpdate: 'Reconectează Google Calendar ca să meargă pe toate dispozitivele', connectedAs: 'Conectat ca {email}', reconnect: 'Reconectează',
    connecting: 'Se conectează...', notConnected: 'Neconectat', notAvailable: 'Google Calendar nu este disponibil în această versiune.', expired: 'Accesul la Google Calendar a expirat',
    syncNow: 'Sincronizează acum', syncing: 'Se sincronizează...', disconnect: 'Deconectează', connectDesc: 'Conectează pentru a citi și scrie evenimente', connect: 'Conectează',
    calendars: 'Calendare', calendarsNote: 'Conectează anumite calendare Google în care să trimiți blocuri sau creează unul nou.', primary: 'Calendarul principal',
    remove: 'Elimină', addToApp: 'Adaugă în aplicație', newName: 'Numele noului calendar', create: 'Creează',
    noResponse: 'Google Calendar nu a răspuns. Încearcă să-l reconectezi', cancelled: 'Conectare anulată', connectFailed: 'Nu s-a putut conecta la Google Calendar',
    synced: 'Sincronizat cu Google Calendar', added: '{name} a fost adăugat',
  },
  de: {
    section: 'Google Kalender', signInToKeep: 'Melde dich an, um Google Kalender zu behalten', signInToUse: 'Melde dich an, um Google Kalender zu nutzen',
    signInDesc: 'Google Kalender wird mit deinem tallowind-Konto verbunden, so gilt eine Verbindung auf allen deinen Geräten.', signIn: 'Anmelden',
    reconnectAfterUpdate: 'Verbinde Google Kalender neu, damit er auf allen Geräten funktioniert', connectedAs: 'Verbunden als {email}', reconnect: 'Neu verbinden',
    connecting: 'Verbinde...', notConnected: 'Nicht verbunden', notAvailable: 'Google Kalender ist in dieser Version nicht verfügbar.', expired: 'Zugriff auf Google Kalender abgelaufen',
    syncNow: 'Jetzt abgleichen', syncing: 'Gleiche ab...', disconnect: 'Trennen', connectDesc: 'Verbinden, um Termine zu lesen und zu schreiben', connect: 'Verbinden',
    calendars: 'Kalender', calendarsNote: 'Verbinde bestimmte Google-Kalender, in die Blöcke gehen sollen, oder lege einen neuen an.', primary: 'Hauptkalender',
    remove: 'Entfernen', addToApp: 'Zur App hinzufügen', newName: 'Name des neuen Kalenders', create: 'Anlegen',
    noResponse: 'Google Kalender antwortet nicht. Verbinde ihn neu', cancelled: 'Verbindung abgebrochen', connectFailed: 'Verbindung mit Google Kalender fehlgeschlagen',
    synced: 'Mit Google Kalender abgeglichen', added: '{name} hinzugefügt',
  },
  fr: {
    section: 'Google Agenda', signInToKeep: 'Connectez-vous pour garder Google Agenda', signInToUse: 'Connectez-vous pour utiliser Google Agenda',
    signInDesc: 'Google Agenda se relie à votre compte tallowind : une seule connexion sert sur tous vos appareils.', signIn: 'Se connecter',
    reconnectAfterUpdate: 'Reconnectez Google Agenda pour qu’il marche sur tous vos appareils', connectedAs: 'Connecté en tant que {email}', reconnect: 'Reconnecter',
    connecting: 'Connexion...', notConnected: 'Non connecté', notAvailable: 'Google Agenda n’est pas disponible dans cette version.', expired: 'L’accès à Google Agenda a expiré',
    syncNow: 'Synchroniser', syncing: 'Synchronisation...', disconnect: 'Déconnecter', connectDesc: 'Connectez-le pour lire et écrire des événements', connect: 'Connecter',
    calendars: 'Agendas', calendarsNote: 'Connectez des agendas Google précis où envoyer des blocs, ou créez-en un nouveau.', primary: 'Agenda principal',
    remove: 'Retirer', addToApp: 'Ajouter à l’app', newName: 'Nom du nouvel agenda', create: 'Créer',
    noResponse: 'Google Agenda n’a pas répondu. Essayez de le reconnecter', cancelled: 'Connexion annulée', connectFailed: 'Impossible de se connecter à Google Agenda',
    synced: 'Synchronisé avec Google Agenda', added: '{name} ajouté',
  },
  es: {
    section: 'Google Calendar', signInToKeep: 'Inicia sesión para conservar Google Calendar', signInToUse: 'Inicia sesión para usar Google Calendar',
    signInDesc: 'Google Calendar se conecta a tu cuenta de tallowind, así una sola conexión sirve en todos tus dispositivos.', signIn: 'Iniciar sesión',
    reconnectAfterUpdate: 'Vuelve a conectar Google Calendar para que funcione en todos tus dispositivos', connectedAs: 'Conectado como {email}', reconnect: 'Reconectar',
    connecting: 'Conectando...', notConnected: 'Sin conectar', notAvailable: 'Google Calendar no está disponible en esta versión.', expired: 'El acceso a Google Calendar caducó',
    syncNow: 'Sincronizar ahora', syncing: 'Sincronizando...', disconnect: 'Desconectar', connectDesc: 'Conéctalo para leer y escribir eventos', connect: 'Conectar',
    calendars: 'Calendarios', calendarsNote: 'Conecta calendarios de Google concretos a los que enviar bloques, o crea uno nuevo.', primary: 'Calendario principal',
    remove: 'Quitar', addToApp: 'Añadir a la app', newName: 'Nombre del nuevo calendario', create: 'Crear',
    noResponse: 'Google Calendar no respondió. Prueba a reconectarlo', cancelled: 'Conexión cancelada', connectFailed: 'No se pudo conectar con Google Calendar',
    synced: 'Sincronizado con Google Calendar', added: '{name} añadido',
  },
};

const GOOGLE_BLUE = '#4285F4';

// a link made or removed here reaches the account's other devices with the next account sync
provideLinkChangeSync(() => useSyncStore.getState().syncNow());
type Notice = 'signInToUse' | 'signInToKeep' | 'reconnectAfterUpdate' | null;

export function CalendarSection({ onNotice }: { onNotice(text: string): void }) {
  const { locale } = useUi();
  const tx = t(TEXT, locale);
  const router = useRouter();
  const { accent } = useThemeColors();
  const user = useAuthStore((s) => s.user);
  const lastSyncedAt = useSyncStore((s) => s.lastSyncedAt);
  const calendars = useAppStore((s) => s.calendars);
  const configured = isGoogleCalendarConfigured();
  const signedIn = !!user;

  const [email, setEmail] = useState<string | null>(null);
  const [expired, setExpired] = useState(false);
  const [notice, setNotice] = useState<Notice>(null);
  const [olderEmail, setOlderEmail] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);
  const [syncing, setSyncing] = useState(false);
  const [loading, setLoading] = useState(false);
  const [creating, setCreating] = useState(false);
  const [listed, setListed] = useState<CalendarListEntry[]>([]);
  const [name, setName] = useState('');
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!configured) return;
    getGoogleCalendarStatus().then(
      (s) => {
        if (!mounted.current) return;
        setEmail(s.kind === 'connected' ? s.email : null);
        setExpired(s.kind === 'connected' && s.expired);
        setNotice(s.kind === 'signedOut' ? (s.hadConnection ? 'signInToKeep' : 'signInToUse') : s.kind === 'reconnectAfterUpdate' ? 'reconnectAfterUpdate' : null);
        setOlderEmail(s.kind === 'reconnectAfterUpdate' ? s.email : null);
      },
      () => {},
    );
  }, [configured, signedIn, lastSyncedAt]);

  const loadList = useCallback(async () => {
    setLoading(true);
    try {
      const token = await getValidGoogleAccessToken();
      if (!token) return;
      const items = await listGoogleCalendars(token);
      if (mounted.current) setListed(items);
    } catch (e) {
      console.warn('[google-calendar] list calendars failed', e);
      if (e instanceof GoogleAuthExpiredError) setExpired(true);
      else onNotice(tx.noResponse);
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, [onNotice, tx.noResponse]);

  useEffect(() => {
    if (email && !expired) void loadList();
  }, [email, expired, loadList]);

  if (isPlainWeb()) return null;

  const connect = async () => {
    setConnecting(true);
    try {
      const linked = await connectGoogleCalendar();
      setEmail(linked);
      setExpired(false);
      setNotice(null);
    } catch (e) {
      if (e instanceof GoogleAuthCancelledError) onNotice(tx.cancelled);
      else {
        console.warn('[google-calendar] connect failed', e);
        onNotice(tx.connectFailed);
      }
    } finally {
      if (mounted.current) setConnecting(false);
    }
  };

  const disconnect = async () => {
    await googlePullIdle();
    await disconnectGoogleCalendar();
    const store = useAppStore.getState();
    for (const c of store.calendars) store.deleteCalendar(c.id);
    setActiveCalendarId(null);
    setListed([]);
    setEmail(null);
    setExpired(false);
    setNotice(null);
  };

  const syncNow = async () => {
    setSyncing(true);
    try {
      await pullGoogleCalendar(true);
      onNotice(tx.synced);
    } catch (e) {
      console.warn('[google-calendar] sync failed', e);
      if (e instanceof GoogleAuthExpiredError) {
        setExpired(true);
        onNotice(tx.expired);
      } else onNotice(tx.noResponse);
    } finally {
      await useAppStore.getState().hydrate();
      if (mounted.current) setSyncing(false);
    }
  };

  const add = (entry: CalendarListEntry) => {
    const made = useAppStore.getState().addCalendar({ name: entry.summary, colorKey: GOOGLE_BLUE, googleCalendarId: entry.id });
    if (typeof made !== 'string') onNotice(fill(tx.added, { name: entry.summary }));
  };

  const remove = async (entry: CalendarListEntry) => {
    const mine = useAppStore.getState().calendars.find((c) => c.googleCalendarId === entry.id);
    if (!mine) return;
    await googlePullIdle();
    if (getActiveCalendarId() === mine.id) setActiveCalendarId(null);
    useAppStore.getState().deleteCalendar(mine.id);
  };

  const create = async () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    setCreating(true);
    try {
      const token = await getValidGoogleAccessToken();
      if (!token) return;
      const made = await createGoogleCalendar(token, trimmed);
      useAppStore.getState().addCalendar({ name: made.summary, colorKey: GOOGLE_BLUE, googleCalendarId: made.id });
      setName('');
      onNotice(fill(tx.added, { name: made.summary }));
      void loadList();
    } catch (e) {
      console.warn('[google-calendar] create calendar failed', e);
      if (e instanceof GoogleAuthExpiredError) {
        setExpired(true);
        onNotice(tx.expired);
      } else onNotice(tx.noResponse);
    } finally {
      if (mounted.current) setCreating(false);
    }
  };

  const connectButton = (label: string) => (
    <RowButton label={connecting ? tx.connecting : label} busy={connecting} onPress={() => void connect()} />
  );

  let row;
  if (configured && (notice === 'signInToUse' || notice === 'signInToKeep')) {
    row = (
      <SettingRow
        title={notice === 'signInToKeep' ? tx.signInToKeep : tx.signInToUse}
        desc={tx.signInDesc}
        control={<RowButton label={tx.signIn} onPress={() => router.push('/account')} />}
      />
    );
  } else if (configured && notice === 'reconnectAfterUpdate') {
    row = <SettingRow title={tx.reconnectAfterUpdate} desc={olderEmail ? fill(tx.connectedAs, { email: olderEmail }) : undefined} control={connectButton(tx.reconnect)} />;
  } else if (!configured) {
    row = <SettingRow title={tx.notConnected} desc={tx.notAvailable} />;
  } else if (email && expired) {
    row = (
      <SettingRow
        title={tx.expired}
        desc={fill(tx.connectedAs, { email })}
        stacked
        control={
          <View style={styles.buttons}>
            {connectButton(tx.reconnect)}
            <RowButton label={tx.disconnect} tone="danger" onPress={() => void disconnect()} />
          </View>
        }
      />
    );
  } else if (email) {
    row = (
      <SettingRow
        title={fill(tx.connectedAs, { email })}
        stacked
        control={
          <View style={styles.buttons}>
            <RowButton label={syncing ? tx.syncing : tx.syncNow} busy={syncing} onPress={() => void syncNow()} />
            <RowButton label={tx.disconnect} tone="danger" onPress={() => void disconnect()} />
          </View>
        }
      />
    );
  } else {
    row = <SettingRow title={tx.notConnected} desc={tx.connectDesc} control={connectButton(tx.connect)} />;
  }

  const trimmed = name.trim();
  return (
    <>
      <SettingsSection title={tx.section}>
        <SettingsGroup>{row}</SettingsGroup>
      </SettingsSection>
      {email ? (
        <SettingsSection title={tx.calendars}>
          <SettingsGroup>
            <SettingRow title={tx.calendarsNote} />
            <RowDivider />
            {loading ? (
              <>
                <SettingRow title={tx.syncing} />
                <RowDivider />
              </>
            ) : (
              listed.map((entry) => {
                const inApp = calendars.some((c) => c.googleCalendarId === entry.id);
                return (
                  <View key={entry.id}>
                    <SettingRow
                      title={entry.primary ? tx.primary : entry.summary}
                      desc={entry.primary ? entry.summary : undefined}
                      control={
                        inApp ? (
                          <RowButton label={tx.remove} tone="danger" onPress={() => void remove(entry)} />
                        ) : (
                          <RowButton label={tx.addToApp} onPress={() => add(entry)} />
                        )
                      }
                    />
                    <RowDivider />
                  </View>
                );
              })
            )}
            <View style={styles.createRow}>
              <TextInput
                aria-label={tx.newName}
                placeholder={tx.newName}
                placeholderTextColor={TextColor.muted}
                value={name}
                onChangeText={setName}
                onSubmitEditing={() => void create()}
                style={styles.field}
                testID="settings-calendar-name"
              />
              {creating ? <ActivityIndicator color={accent.primary} /> : null}
              <RowButton label={tx.create} disabled={creating || !trimmed} onPress={() => void create()} />
            </View>
          </SettingsGroup>
        </SettingsSection>
      ) : null}
    </>
  );
}

const styles = StyleSheet.create({
  buttons: { flexDirection: 'row', flexWrap: 'wrap', gap: 8 },
  createRow: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 16, paddingVertical: 10 },
  field: {
    ...Typography.body,
    flex: 1,
    minWidth: 0,
    color: TextColor.primary,
    minHeight: 36,
    paddingHorizontal: 10,
    borderRadius: 8,
    borderWidth: StyleSheet.hairlineWidth,
    borderColor: Border.hover,
    backgroundColor: Surface.canvas,
  },
});
