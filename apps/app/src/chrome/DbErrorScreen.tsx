// Replaces the whole window when the local database cannot be opened or stops taking writes: what went
// wrong in plain words, the technical detail for an unknown failure or a failed write, and only the
// recovery actions that can help here.
import { useEffect, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { Dialog } from '@/components';
import { dataSet } from '@/components/web';
import { hostCause } from '@/db/failure';
import { fill, t, type Locale, type TextTable } from '@/i18n';
import { hasDom } from '@/platform/env';
import { FOLDER_DIALOG_TITLE, setCustomDataDir } from '@/platform/prefs';
import { invoke, isDesktopShell } from '@/platform/shell';
import { autoRetries, countAutoRetry, dbRecovery, requestStartFresh, waitForDbLock } from '@/db/storage-guards';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { BootSplash } from './BootSplash';

export const LOCAL_DEV_ADDRESS = 'http://localhost:8081';

interface DbErrorTexts {
  reasons: Record<string, string>;
  tryAgain: string;
  chooseFolder: string;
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
      'folder-missing': "tallowind's data folder {folder} is not there: its drive may not be connected, or the folder was moved, renamed or deleted. Nothing was made in its place, and nothing in it is lost. Connect the drive or put the folder back, then tap Try again, or choose the folder where it is now.",
      'file-missing': 'The database file {file} is missing or empty, so tallowind opened nothing and made nothing in its place. Put the file back (from the trash or a backup) and tap Try again. To start over empty instead, remove the key file {key}, then tap Try again.',
      'file-deleted': 'The database file {file} was deleted while tallowind was running, so your latest change was not saved and nothing more is written. Your data is in that file: put it back (from the trash or a backup), then tap Try again. Until then tallowind opens nothing and makes no new file.',
      'file-replaced': 'The database file {file} was replaced or emptied while tallowind was running (by another program, a synced folder or a restored backup), so your latest change was not saved and nothing more is written to it. Tap Try again to open the file that is there now; if it is not your data, put your own file back first.',
      unreadable: 'tallowind cannot read its database file: it is damaged, it belongs to another key file, or its folder does not let tallowind in. Nothing was changed or made in its place. The message below says which: put back the file or the key file that goes with it, or make the folder readable, then tap Try again.',
    },
    tryAgain: 'Try again', chooseFolder: 'Choose folder', startFresh: 'Start fresh', confirmTitle: 'Start fresh on this device?',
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
      'folder-missing': 'Папки данных tallowind {folder} нет на месте: возможно, её диск не подключён, или папку переместили, переименовали или удалили. Вместо неё ничего не создано, и ничего из неё не потеряно. Подключите диск или верните папку на место и нажмите «Повторить» — или выберите папку там, где она теперь.',
      'file-missing': 'Файл базы данных {file} отсутствует или пуст, поэтому tallowind ничего не открыл и ничего не создал вместо него. Верните файл (из корзины или резервной копии) и нажмите «Повторить». Чтобы начать с пустой базы, удалите файл ключа {key} и нажмите «Повторить».',
      'file-deleted': 'Файл базы данных {file} был удалён, пока tallowind работал, поэтому последнее изменение не сохранено и больше ничего не записывается. Ваши данные в этом файле: верните его (из корзины или резервной копии) и нажмите «Повторить». До тех пор tallowind ничего не открывает и не создаёт новый файл.',
      'file-replaced': 'Файл базы данных {file} был заменён или очищен, пока tallowind работал (другой программой, синхронизируемой папкой или восстановлением из копии), поэтому последнее изменение не сохранено и в файл больше ничего не записывается. Нажмите «Повторить», чтобы открыть файл, который там сейчас; если это не ваши данные, сначала верните свой файл.',
      unreadable: 'tallowind не может прочитать файл базы данных: он повреждён, относится к другому файлу ключа, или папка не пускает tallowind. Ничего не изменено и не создано вместо него. Ниже написано, что именно: верните файл или подходящий к нему файл ключа либо откройте папку для чтения и нажмите «Повторить».',
    },
    tryAgain: 'Повторить', chooseFolder: 'Выбрать папку', startFresh: 'Начать заново', confirmTitle: 'Начать заново на этом устройстве?',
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
      'folder-missing': "Теки даних tallowind {folder} немає на місці: можливо, її диск не під'єднано, або теку перемістили, перейменували чи видалили. Замість неї нічого не створено, і нічого з неї не втрачено. Під'єднайте диск або поверніть теку на місце й натисніть «Спробувати ще» — або виберіть теку там, де вона тепер.",
      'file-missing': 'Файл бази даних {file} відсутній або порожній, тож tallowind нічого не відкрив і нічого не створив замість нього. Поверніть файл (із кошика чи резервної копії) й натисніть «Спробувати ще». Щоб почати з порожньої бази, видаліть файл ключа {key} і натисніть «Спробувати ще».',
      'file-deleted': 'Файл бази даних {file} видалено, поки tallowind працював, тож останню зміну не збережено й більше нічого не записується. Ваші дані в цьому файлі: поверніть його (із кошика чи резервної копії) й натисніть «Спробувати ще». Доти tallowind нічого не відкриває і не створює нового файлу.',
      'file-replaced': 'Файл бази даних {file} замінено або очищено, поки tallowind працював (іншою програмою, синхронізованою текою чи відновленням із копії), тож останню зміну не збережено й у файл більше нічого не записується. Натисніть «Спробувати ще», щоб відкрити файл, який там зараз; якщо це не ваші дані, спершу поверніть свій файл.',
      unreadable: 'tallowind не може прочитати файл бази даних: він пошкоджений, належить до іншого файлу ключа, або тека не пускає tallowind. Нічого не змінено й не створено замість нього. Нижче написано, що саме: поверніть файл або відповідний файл ключа чи відкрийте теку для читання й натисніть «Спробувати ще».',
    },
    tryAgain: 'Спробувати ще', chooseFolder: 'Вибрати теку', startFresh: 'Почати заново', confirmTitle: 'Почати заново на цьому пристрої?',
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
      'folder-missing': 'Dosarul de date al tallowind {folder} nu este la locul lui: poate discul nu este conectat, sau dosarul a fost mutat, redenumit ori șters. Nu s-a creat nimic în locul lui și nimic din el nu s-a pierdut. Conectați discul sau puneți dosarul la loc, apoi apăsați Reîncearcă, ori alegeți dosarul acolo unde este acum.',
      'file-missing': 'Fișierul bazei de date {file} lipsește sau este gol, așa că tallowind nu a deschis nimic și nu a creat nimic în locul lui. Puneți fișierul la loc (din coșul de gunoi sau dintr-o copie) și apăsați Reîncearcă. Pentru a începe de la zero, ștergeți fișierul cheii {key}, apoi apăsați Reîncearcă.',
      'file-deleted': 'Fișierul bazei de date {file} a fost șters cât timp tallowind rula, așa că ultima modificare nu s-a salvat și nu se mai scrie nimic. Datele dvs. sunt în acel fișier: puneți-l la loc (din coșul de gunoi sau dintr-o copie), apoi apăsați Reîncearcă. Până atunci tallowind nu deschide nimic și nu creează alt fișier.',
      'file-replaced': 'Fișierul bazei de date {file} a fost înlocuit sau golit cât timp tallowind rula (de alt program, un dosar sincronizat sau o copie restaurată), așa că ultima modificare nu s-a salvat și nu se mai scrie nimic în el. Apăsați Reîncearcă pentru a deschide fișierul care este acolo acum; dacă nu sunt datele dvs., puneți mai întâi propriul fișier la loc.',
      unreadable: 'tallowind nu poate citi fișierul bazei de date: este deteriorat, aparține altui fișier de cheie, sau dosarul nu îi permite accesul. Nu s-a schimbat și nu s-a creat nimic în locul lui. Mesajul de mai jos spune care: puneți la loc fișierul sau fișierul de cheie potrivit, ori faceți dosarul lizibil, apoi apăsați Reîncearcă.',
    },
    tryAgain: 'Reîncearcă', chooseFolder: 'Alege dosarul', startFresh: 'Începe din nou', confirmTitle: 'Începeți din nou pe acest dispozitiv?',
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
      'folder-missing': 'Der Datenordner von tallowind {folder} ist nicht da: Vielleicht ist sein Laufwerk nicht angeschlossen, oder der Ordner wurde verschoben, umbenannt oder gelöscht. An seiner Stelle wurde nichts angelegt, und nichts darin ist verloren. Schließe das Laufwerk an oder lege den Ordner zurück und tippe auf Erneut versuchen – oder wähle den Ordner dort, wo er jetzt ist.',
      'file-missing': 'Die Datenbankdatei {file} fehlt oder ist leer, daher hat tallowind nichts geöffnet und nichts an ihrer Stelle angelegt. Lege die Datei zurück (aus dem Papierkorb oder einer Sicherung) und tippe auf Erneut versuchen. Um stattdessen leer neu anzufangen, entferne die Schlüsseldatei {key} und tippe dann auf Erneut versuchen.',
      'file-deleted': 'Die Datenbankdatei {file} wurde gelöscht, während tallowind lief: Deine letzte Änderung wurde nicht gespeichert, und es wird nichts mehr geschrieben. Deine Daten stehen in dieser Datei: Lege sie zurück (aus dem Papierkorb oder einer Sicherung) und tippe auf Erneut versuchen. Bis dahin öffnet tallowind nichts und legt keine neue Datei an.',
      'file-replaced': 'Die Datenbankdatei {file} wurde ersetzt oder geleert, während tallowind lief (von einem anderen Programm, einem synchronisierten Ordner oder einer zurückgespielten Sicherung): Deine letzte Änderung wurde nicht gespeichert, und es wird nichts mehr hineingeschrieben. Tippe auf Erneut versuchen, um die Datei zu öffnen, die jetzt dort liegt; sind es nicht deine Daten, lege zuerst deine eigene Datei zurück.',
      unreadable: 'tallowind kann seine Datenbankdatei nicht lesen: Sie ist beschädigt, gehört zu einer anderen Schlüsseldatei, oder ihr Ordner lässt tallowind nicht hinein. Nichts wurde geändert oder an ihrer Stelle angelegt. Unten steht, was zutrifft: Lege die Datei oder die passende Schlüsseldatei zurück oder mache den Ordner lesbar und tippe dann auf Erneut versuchen.',
    },
    tryAgain: 'Erneut versuchen', chooseFolder: 'Ordner wählen', startFresh: 'Neu anfangen', confirmTitle: 'Auf diesem Gerät neu anfangen?',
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
      'folder-missing': "Le dossier de données de tallowind {folder} n'est pas là : son disque n'est peut-être pas branché, ou le dossier a été déplacé, renommé ou supprimé. Rien n'a été créé à sa place et rien de ce qu'il contient n'est perdu. Branchez le disque ou remettez le dossier en place, puis touchez Réessayer, ou choisissez le dossier là où il est maintenant.",
      'file-missing': "Le fichier de base de données {file} est absent ou vide : tallowind n'a rien ouvert et n'a rien créé à sa place. Remettez le fichier (depuis la corbeille ou une sauvegarde) et touchez Réessayer. Pour repartir de zéro à la place, supprimez le fichier de clé {key}, puis touchez Réessayer.",
      'file-deleted': "Le fichier de base de données {file} a été supprimé pendant que tallowind tournait : votre dernière modification n'a pas été enregistrée et plus rien n'est écrit. Vos données sont dans ce fichier : remettez-le (depuis la corbeille ou une sauvegarde), puis touchez Réessayer. D'ici là, tallowind n'ouvre rien et ne crée aucun nouveau fichier.",
      'file-replaced': "Le fichier de base de données {file} a été remplacé ou vidé pendant que tallowind tournait (par un autre programme, un dossier synchronisé ou une sauvegarde restaurée) : votre dernière modification n'a pas été enregistrée et plus rien n'y est écrit. Touchez Réessayer pour ouvrir le fichier qui s'y trouve maintenant ; si ce ne sont pas vos données, remettez d'abord votre propre fichier.",
      unreadable: "tallowind ne peut pas lire son fichier de base de données : il est endommagé, il appartient à un autre fichier de clé, ou son dossier ne laisse pas entrer tallowind. Rien n'a été modifié ni créé à sa place. Le message ci-dessous dit lequel : remettez le fichier ou le fichier de clé qui va avec, ou rendez le dossier lisible, puis touchez Réessayer.",
    },
    tryAgain: 'Réessayer', chooseFolder: 'Choisir le dossier', startFresh: 'Repartir de zéro', confirmTitle: 'Repartir de zéro sur cet appareil ?',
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
      'folder-missing': 'La carpeta de datos de tallowind {folder} no está: puede que su disco no esté conectado, o que la carpeta se haya movido, renombrado o borrado. No se creó nada en su lugar y no se perdió nada de ella. Conecta el disco o vuelve a poner la carpeta y toca Reintentar, o elige la carpeta donde esté ahora.',
      'file-missing': 'El archivo de base de datos {file} falta o está vacío, así que tallowind no abrió nada ni creó nada en su lugar. Vuelve a poner el archivo (desde la papelera o una copia) y toca Reintentar. Para empezar de cero, borra el archivo de clave {key} y toca Reintentar.',
      'file-deleted': 'El archivo de base de datos {file} se borró mientras tallowind estaba abierto, así que tu último cambio no se guardó y ya no se escribe nada. Tus datos están en ese archivo: vuelve a ponerlo (desde la papelera o una copia) y toca Reintentar. Hasta entonces tallowind no abre nada ni crea un archivo nuevo.',
      'file-replaced': 'El archivo de base de datos {file} se reemplazó o se vació mientras tallowind estaba abierto (otro programa, una carpeta sincronizada o una copia restaurada), así que tu último cambio no se guardó y ya no se escribe nada en él. Toca Reintentar para abrir el archivo que hay ahora; si no son tus datos, vuelve a poner antes tu propio archivo.',
      unreadable: 'tallowind no puede leer su archivo de base de datos: está dañado, pertenece a otro archivo de clave o su carpeta no deja entrar a tallowind. No se cambió ni se creó nada en su lugar. El mensaje de abajo dice cuál: vuelve a poner el archivo o el archivo de clave que le corresponde, o haz legible la carpeta, y toca Reintentar.',
    },
    tryAgain: 'Reintentar', chooseFolder: 'Elegir carpeta', startFresh: 'Empezar de cero', confirmTitle: '¿Empezar de cero en este dispositivo?',
    confirmBody: 'La base dañada queda en el dispositivo como respaldo, pero la app no puede abrirla. Lo que sincronizaste con una cuenta vuelve al iniciar sesión. Lo que aún no se sincronizó, y todo si usas tallowind sin cuenta, no vuelve. Si sincronizas con una frase de contraseña, la necesitarás de nuevo. Los chats con el agente y tu clave de OpenRouter se guardan solo en este dispositivo y no vuelven.',
    cancel: 'Cancelar',
  },
};

/** The kind's words, with the folder, file and key file that the host's detail names. */
export function dbErrorMessage(kind: string, locale: Locale | string, detail: string | null = null): string {
  const r = t(DB_ERROR_TEXT, locale).reasons;
  const named = detail ? hostCause(detail) : null;
  const path = named?.path ?? '';
  return fill(r[kind] ?? r.unknown, { folder: path, file: path, key: named?.keyFile ?? '' });
}

// The kinds whose words end in the host's text below them: the words alone cannot say which.
const SHOWS_DETAIL = new Set(['unknown', 'write-failed', 'unreadable']);
// A folder that is not where it was (or holds no database) can be chosen where it is now.
const OFFERS_CHOICE = new Set(['folder-missing', 'file-missing']);

const reload = () => window.location.reload();

// Where the data folder is now, after it went missing: kept for the next start, which opens it only if it
// holds the database. Nothing is moved or made.
async function chooseFolderAgain(locale: Locale): Promise<void> {
  const picked = await invoke('plugin:dialog|open', { directory: true, multiple: false, title: FOLDER_DIALOG_TITLE[locale] });
  if (typeof picked !== 'string') return;
  setCustomDataDir(picked);
  reload();
}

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
      <Text style={styles.text}>{dbErrorMessage(kind, locale, detail)}</Text>
      {SHOWS_DETAIL.has(kind) && detail ? <Text style={styles.detail}>{detail}</Text> : null}
      <View style={styles.actions}>
        {offer.tryAgain ? <Action label={tx.tryAgain} onPress={reload} /> : null}
        {OFFERS_CHOICE.has(kind) && isDesktopShell() ? (
          <Action label={tx.chooseFolder} onPress={() => void chooseFolderAgain(locale)} />
        ) : null}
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
