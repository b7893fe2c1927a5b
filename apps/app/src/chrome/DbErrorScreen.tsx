// Replaces the whole window when the local database cannot be opened or stops taking writes: what went
// wrong in plain words, the technical detail for an unknown failure or a failed write, and only the
// recovery actions that can help here.
import { useEffect, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { Dialog } from '@/components';
import { dataSet } from '@/components/web';
import { t, type Locale, type TextTable } from '@/i18n';
import { hasDom } from '@/platform/env';
import { autoRetries, countAutoRetry, dbRecovery, requestStartFresh, waitForDbLock } from '@/db/storage-guards';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { BootSplash } from './BootSplash';

export const LOCAL_DEV_ADDRESS = 'http://localhost:8081';

interface DbErrorTexts {
  reasons: Record<string, string>;
  tryAgain: string;
  startFresh: string;
  confirmTitle: string;
  confirmBody: string;
  cancel: string;
}

export const DB_ERROR_TEXT: TextTable<DbErrorTexts> = {
  en: {
    reasons: {
      'insecure-origin': `tallowind stores your data in the browser, and browsers only allow that over https or on localhost. Open tallowind at ${LOCAL_DEV_ADDRESS} or serve it over https.`,
      'unsupported-browser': 'This browser does not support the storage tallowind needs. If you opened the link inside another app, open it in Safari or Chrome instead; otherwise try a recent Chrome, Safari or Firefox.',
      'private-window': 'This browser window cannot save data: it is private, or site data is blocked. Open tallowind in a normal window with site data allowed.',
      'open-in-another-tab': "tallowind is open in another tab or window, and only one of them can use its local database. Close the other one (on a phone, check the browser's open tabs) and tap Try again.",
      'database-unreadable': 'The local database on this device is damaged and cannot be read. To keep using tallowind, start fresh: the damaged copy stays on this device as a backup.',
      unknown: 'tallowind could not open its local database. Tap Try again. If it keeps failing, the message below says what went wrong.',
      'write-failed': 'tallowind could not save your latest change: its local database did not take the write. Nothing you did before is lost. Tap Try again. If it keeps failing, the message below says what went wrong.',
    },
    tryAgain: 'Try again', startFresh: 'Start fresh', confirmTitle: 'Start fresh on this device?',
    confirmBody: 'The damaged database stays on this device as a backup, but the app cannot open it. What you synced with an account comes back once you are signed in. Anything not synced yet, and everything if you use tallowind without an account, does not come back. If you sync with a passphrase, you will need it again. Agent chats and your OpenRouter key are kept only on this device and do not come back.',
    cancel: 'Cancel',
  },
  ru: {
    reasons: {
      'insecure-origin': `tallowind хранит данные в браузере, а браузеры разрешают это только по https или на localhost. Откройте tallowind по адресу ${LOCAL_DEV_ADDRESS} или через https.`,
      'unsupported-browser': 'Этот браузер не поддерживает хранилище, нужное tallowind. Если вы открыли ссылку внутри другого приложения, откройте её в Safari или Chrome; иначе попробуйте свежий Chrome, Safari или Firefox.',
      'private-window': 'Это окно браузера не может сохранять данные: оно приватное или данные сайтов заблокированы. Откройте tallowind в обычном окне с разрешёнными данными сайтов.',
      'open-in-another-tab': 'tallowind открыт в другой вкладке или окне, а локальную базу может использовать только одна из них. Закройте другую (на телефоне проверьте открытые вкладки браузера) и нажмите «Повторить».',
      'database-unreadable': 'Локальная база на этом устройстве повреждена и не читается. Чтобы продолжить, начните заново: повреждённая копия останется на устройстве как резервная.',
      unknown: 'tallowind не смог открыть локальную базу. Нажмите «Повторить». Если ошибка повторяется, ниже написано, что пошло не так.',
      'write-failed': 'tallowind не смог сохранить последнее изменение: локальная база не приняла запись. Всё, что вы сделали раньше, не потеряно. Нажмите «Повторить». Если ошибка повторяется, ниже написано, что пошло не так.',
    },
    tryAgain: 'Повторить', startFresh: 'Начать заново', confirmTitle: 'Начать заново на этом устройстве?',
    confirmBody: 'Повреждённая база останется на устройстве как резервная копия, но приложение не сможет её открыть. Синхронизированное с аккаунтом вернётся после входа. Всё несинхронизированное, а без аккаунта — всё, не вернётся. Если вы синхронизируете с парольной фразой, она понадобится снова. Чаты с агентом и ключ OpenRouter хранятся только на этом устройстве и не вернутся.',
    cancel: 'Отмена',
  },
  uk: {
    reasons: {
      'insecure-origin': `tallowind зберігає дані в браузері, а браузери дозволяють це лише через https або на localhost. Відкрийте tallowind за адресою ${LOCAL_DEV_ADDRESS} або через https.`,
      'unsupported-browser': 'Цей браузер не підтримує сховище, потрібне tallowind. Якщо ви відкрили посилання в іншому застосунку, відкрийте його в Safari або Chrome; інакше спробуйте свіжий Chrome, Safari або Firefox.',
      'private-window': 'Це вікно браузера не може зберігати дані: воно приватне або дані сайтів заблоковано. Відкрийте tallowind у звичайному вікні з дозволеними даними сайтів.',
      'open-in-another-tab': 'tallowind відкрито в іншій вкладці чи вікні, а локальну базу може використовувати лише одна з них. Закрийте іншу (на телефоні перевірте відкриті вкладки браузера) і натисніть «Спробувати ще».',
      'database-unreadable': 'Локальна база на цьому пристрої пошкоджена й не читається. Щоб продовжити, почніть заново: пошкоджена копія залишиться на пристрої як резервна.',
      unknown: 'tallowind не зміг відкрити локальну базу. Натисніть «Спробувати ще». Якщо помилка повторюється, нижче написано, що пішло не так.',
      'write-failed': 'tallowind не зміг зберегти останню зміну: локальна база не прийняла запис. Усе, що ви зробили раніше, не втрачено. Натисніть «Спробувати ще». Якщо помилка повторюється, нижче написано, що пішло не так.',
    },
    tryAgain: 'Спробувати ще', startFresh: 'Почати заново', confirmTitle: 'Почати заново на цьому пристрої?',
    confirmBody: 'Пошкоджена база залишиться на пристрої як резервна копія, але застосунок не зможе її відкрити. Синхронізоване з обліковим записом повернеться після входу. Усе несинхронізоване, а без облікового запису — усе, не повернеться. Якщо ви синхронізуєте з парольною фразою, вона знадобиться знову. Чати з агентом і ключ OpenRouter зберігаються лише на цьому пристрої й не повернуться.',
    cancel: 'Скасувати',
  },
  ro: {
    reasons: {
      'insecure-origin': `tallowind vă păstrează datele în browser, iar browserele permit asta doar prin https sau pe localhost. Deschideți tallowind la ${LOCAL_DEV_ADDRESS} sau serviți-l prin https.`,
      'unsupported-browser': 'Acest browser nu are stocarea de care are nevoie tallowind. Dacă ați deschis linkul în altă aplicație, deschideți-l în Safari sau Chrome; altfel încercați un Chrome, Safari sau Firefox recent.',
      'private-window': 'Această fereastră nu poate salva date: este privată sau datele site-urilor sunt blocate. Deschideți tallowind într-o fereastră normală, cu datele site-urilor permise.',
      'open-in-another-tab': 'tallowind este deschis în altă filă sau fereastră și doar una poate folosi baza de date locală. Închideți-o pe cealaltă (pe telefon, verificați filele deschise) și apăsați Reîncearcă.',
      'database-unreadable': 'Baza de date locală de pe acest dispozitiv este deteriorată și nu poate fi citită. Pentru a continua, începeți din nou: copia deteriorată rămâne pe dispozitiv ca rezervă.',
      unknown: 'tallowind nu și-a putut deschide baza de date locală. Apăsați Reîncearcă. Dacă tot nu merge, mesajul de mai jos spune ce s-a întâmplat.',
      'write-failed': 'tallowind nu a putut salva ultima modificare: baza de date locală nu a primit scrierea. Nimic din ce ați făcut înainte nu s-a pierdut. Apăsați Reîncearcă. Dacă tot nu merge, mesajul de mai jos spune ce s-a întâmplat.',
    },
    tryAgain: 'Reîncearcă', startFresh: 'Începe din nou', confirmTitle: 'Începeți din nou pe acest dispozitiv?',
    confirmBody: 'Baza de date deteriorată rămâne pe dispozitiv ca rezervă, dar aplicația nu o poate deschide. Ce ați sincronizat cu un cont revine după autentificare. Ce nu s-a sincronizat încă, și totul dacă folosiți tallowind fără cont, nu revine. Dacă sincronizați cu o frază de acces, veți avea nevoie de ea din nou. Conversațiile cu agentul și cheia OpenRouter sunt păstrate doar pe acest dispozitiv și nu revin.',
    cancel: 'Anulează',
  },
  de: {
    reasons: {
      'insecure-origin': `tallowind speichert deine Daten im Browser, und Browser erlauben das nur über https oder auf localhost. Öffne tallowind unter ${LOCAL_DEV_ADDRESS} oder stelle es über https bereit.`,
      'unsupported-browser': 'Dieser Browser unterstützt den Speicher nicht, den tallowind braucht. Wenn du den Link in einer anderen App geöffnet hast, öffne ihn in Safari oder Chrome; sonst versuche ein aktuelles Chrome, Safari oder Firefox.',
      'private-window': 'Dieses Browserfenster kann keine Daten speichern: Es ist privat, oder Websitedaten sind blockiert. Öffne tallowind in einem normalen Fenster mit erlaubten Websitedaten.',
      'open-in-another-tab': 'tallowind ist in einem anderen Tab oder Fenster geöffnet, und nur eines davon kann die lokale Datenbank nutzen. Schließe das andere (auf dem Telefon: offene Tabs prüfen) und tippe auf Erneut versuchen.',
      'database-unreadable': 'Die lokale Datenbank auf diesem Gerät ist beschädigt und nicht lesbar. Um tallowind weiter zu nutzen, fang neu an: Die beschädigte Kopie bleibt als Sicherung auf dem Gerät.',
      unknown: 'tallowind konnte seine lokale Datenbank nicht öffnen. Tippe auf Erneut versuchen. Wenn es weiter fehlschlägt, steht unten, was schiefging.',
      'write-failed': 'tallowind konnte deine letzte Änderung nicht speichern: Die lokale Datenbank hat den Schreibvorgang nicht angenommen. Nichts, was du vorher getan hast, ist verloren. Tippe auf Erneut versuchen. Wenn es weiter fehlschlägt, steht unten, was schiefging.',
    },
    tryAgain: 'Erneut versuchen', startFresh: 'Neu anfangen', confirmTitle: 'Auf diesem Gerät neu anfangen?',
    confirmBody: 'Die beschädigte Datenbank bleibt als Sicherung auf dem Gerät, aber die App kann sie nicht öffnen. Was du mit einem Konto synchronisiert hast, kommt nach der Anmeldung zurück. Noch nicht Synchronisiertes, und ohne Konto alles, kommt nicht zurück. Wenn du mit einer Passphrase synchronisierst, brauchst du sie wieder. Agent-Chats und dein OpenRouter-Schlüssel liegen nur auf diesem Gerät und kommen nicht zurück.',
    cancel: 'Abbrechen',
  },
  fr: {
    reasons: {
      'insecure-origin': `tallowind stocke vos données dans le navigateur, ce que les navigateurs n'autorisent qu'en https ou sur localhost. Ouvrez tallowind à l'adresse ${LOCAL_DEV_ADDRESS} ou servez-le en https.`,
      'unsupported-browser': "Ce navigateur ne prend pas en charge le stockage dont tallowind a besoin. Si vous avez ouvert le lien dans une autre app, ouvrez-le dans Safari ou Chrome ; sinon essayez un Chrome, Safari ou Firefox récent.",
      'private-window': "Cette fenêtre ne peut pas enregistrer de données : elle est privée, ou les données de site sont bloquées. Ouvrez tallowind dans une fenêtre normale avec les données de site autorisées.",
      'open-in-another-tab': "tallowind est ouvert dans un autre onglet ou une autre fenêtre, et un seul peut utiliser sa base locale. Fermez l'autre (sur téléphone, vérifiez les onglets ouverts) et touchez Réessayer.",
      'database-unreadable': "La base locale de cet appareil est endommagée et illisible. Pour continuer, repartez de zéro : la copie endommagée reste sur l'appareil en sauvegarde.",
      unknown: "tallowind n'a pas pu ouvrir sa base locale. Touchez Réessayer. Si l'échec persiste, le message ci-dessous dit ce qui s'est passé.",
      'write-failed': "tallowind n'a pas pu enregistrer votre dernière modification : sa base locale n'a pas accepté l'écriture. Rien de ce que vous avez fait avant n'est perdu. Touchez Réessayer. Si l'échec persiste, le message ci-dessous dit ce qui s'est passé.",
    },
    tryAgain: 'Réessayer', startFresh: 'Repartir de zéro', confirmTitle: 'Repartir de zéro sur cet appareil ?',
    confirmBody: "La base endommagée reste sur l'appareil en sauvegarde, mais l'app ne peut pas l'ouvrir. Ce que vous avez synchronisé avec un compte revient une fois connecté. Ce qui n'est pas encore synchronisé, et tout si vous utilisez tallowind sans compte, ne revient pas. Si vous synchronisez avec une phrase secrète, il vous la faudra de nouveau. Les conversations avec l'agent et votre clé OpenRouter ne sont gardées que sur cet appareil et ne reviennent pas.",
    cancel: 'Annuler',
  },
  es: {
    reasons: {
      'insecure-origin': `tallowind guarda tus datos en el navegador, y los navegadores solo lo permiten por https o en localhost. Abre tallowind en ${LOCAL_DEV_ADDRESS} o sírvelo por https.`,
      'unsupported-browser': 'Este navegador no admite el almacenamiento que tallowind necesita. Si abriste el enlace dentro de otra app, ábrelo en Safari o Chrome; si no, prueba un Chrome, Safari o Firefox reciente.',
      'private-window': 'Esta ventana no puede guardar datos: es privada o los datos de sitios están bloqueados. Abre tallowind en una ventana normal con los datos de sitios permitidos.',
      'open-in-another-tab': 'tallowind está abierto en otra pestaña o ventana, y solo una puede usar su base de datos local. Cierra la otra (en el teléfono, revisa las pestañas abiertas) y toca Reintentar.',
      'database-unreadable': 'La base de datos local de este dispositivo está dañada y no se puede leer. Para seguir, empieza de cero: la copia dañada queda en el dispositivo como respaldo.',
      unknown: 'tallowind no pudo abrir su base de datos local. Toca Reintentar. Si sigue fallando, el mensaje de abajo dice qué salió mal.',
      'write-failed': 'tallowind no pudo guardar tu último cambio: su base de datos local no aceptó la escritura. Nada de lo que hiciste antes se ha perdido. Toca Reintentar. Si sigue fallando, el mensaje de abajo dice qué salió mal.',
    },
    tryAgain: 'Reintentar', startFresh: 'Empezar de cero', confirmTitle: '¿Empezar de cero en este dispositivo?',
    confirmBody: 'La base dañada queda en el dispositivo como respaldo, pero la app no puede abrirla. Lo que sincronizaste con una cuenta vuelve al iniciar sesión. Lo que aún no se sincronizó, y todo si usas tallowind sin cuenta, no vuelve. Si sincronizas con una frase de contraseña, la necesitarás de nuevo. Los chats con el agente y tu clave de OpenRouter se guardan solo en este dispositivo y no vuelven.',
    cancel: 'Cancelar',
  },
};

export function dbErrorMessage(kind: string, locale: Locale | string): string {
  const r = t(DB_ERROR_TEXT, locale).reasons;
  return r[kind] ?? r.unknown;
}

const reload = () => window.location.reload();

export function DbErrorScreen({ kind, detail, locale }: { kind: string; detail: string | null; locale: Locale }) {
  const tx = t(DB_ERROR_TEXT, locale);
  const offer = dbRecovery(kind, hasDom, autoRetries());
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    if (!offer.waitForOtherTab) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    void waitForDbLock().then(() => {
      if (!live) return;
      timer = setTimeout(() => live && countAutoRetry() && reload(), 1000);
    });
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
    };
  }, [offer.waitForOtherTab]);

  return (
    <ScrollView style={styles.screen} contentContainerStyle={styles.content} {...dataSet({ dbError: kind })}>
      <Text style={styles.text}>{dbErrorMessage(kind, locale)}</Text>
      {(kind === 'unknown' || kind === 'write-failed') && detail ? <Text style={styles.detail}>{detail}</Text> : null}
      <View style={styles.actions}>
        {offer.tryAgain ? <Action label={tx.tryAgain} onPress={reload} /> : null}
        {offer.startFresh ? <Action label={tx.startFresh} onPress={() => setConfirming(true)} /> : null}
      </View>
      <Dialog visible={confirming} onDismiss={() => setConfirming(false)} label={tx.confirmTitle}>
        <Text role="heading" aria-level={2} style={styles.confirmTitle}>{tx.confirmTitle}</Text>
        <Text style={styles.confirmBody}>{tx.confirmBody}</Text>
        <View style={styles.confirmRow}>
          <Pressable role="button" onPress={() => setConfirming(false)} style={styles.confirmButton}>
            <Text style={styles.label}>{tx.cancel}</Text>
          </Pressable>
          <Pressable
            role="button"
            onPress={() => {
              requestStartFresh();
              reload();
            }}
            style={styles.confirmButton}
            {...dataSet({ confirmStartFresh: '' })}
          >
            <Text style={[styles.label, { color: Functional.danger }]}>{tx.startFresh}</Text>
          </Pressable>
        </View>
      </Dialog>
      <BootSplash />
    </ScrollView>
  );
}

function Action({ label, onPress }: { label: string; onPress: () => void }) {
  return (
    <Pressable role="button" onPress={onPress} style={styles.action}>
      <Text style={styles.label}>{label}</Text>
    </Pressable>
  );
}

const styles = StyleSheet.create({
  screen: { flex: 1, backgroundColor: Surface.canvas },
  content: { flexGrow: 1, alignItems: 'center', justifyContent: 'center', padding: 32 },
  text: { ...Typography.body, color: TextColor.secondary, textAlign: 'center', maxWidth: 480 },
  detail: { ...Typography.small, color: TextColor.muted, textAlign: 'center', maxWidth: 480, marginTop: 12 },
  actions: { flexDirection: 'row', flexWrap: 'wrap', justifyContent: 'center', gap: 12, marginTop: 24 },
  action: { paddingHorizontal: 20, paddingVertical: 12, borderRadius: 14, borderWidth: 1, borderColor: Border.hover, backgroundColor: Surface.elevated },
  label: { ...Typography.body, color: TextColor.primary },
  confirmTitle: { ...Typography.h2, color: TextColor.primary },
  confirmBody: { ...Typography.small, color: TextColor.secondary },
  confirmRow: { flexDirection: 'row', justifyContent: 'flex-end', gap: 12 },
  confirmButton: { paddingHorizontal: 16, paddingVertical: 10, borderRadius: 10, borderWidth: 1, borderColor: Border.hover },
});
