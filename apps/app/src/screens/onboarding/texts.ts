// Texts of the welcome flow, in all seven locales. {n}, {m} and {email} are filled in.
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

const EN = {
  skip: 'Skip', back: 'Back', next: 'Next', close: 'Close', stepOf: 'Step {n} of {m}',
  introTagline: 'From what you want out of life to what you do today', introLanguage: 'Choose your language',
  nameTitle: 'Welcome to tallowind',
  nameBody: 'This turns what you want from life into what you do today. Nothing here is mandatory, you can skip every step.',
  method:
    'It works in three moves: a goal with a finish line, stages that each end in something you can see, and small steps done daily. After setup, a short tour shows how each screen works.',
  namePlaceholder: 'What should we call you?', nameShort: 'Your name',
  spheresTitle: 'Your spheres',
  spheresBody:
    'Spheres are the areas of your life that goals group into. Switch off the ones that do not apply, you can bring them back in Settings later. Rest always stays on, it pays your rest blocks.',
  remindersTitle: 'Reminders',
  remindersBody: 'tallowind can remind you when a task starts, before deadlines, about habits not yet checked in, and with a plan each morning.',
  remindersSettings: 'Which reminders and at what time is up to you, in Settings.',
  remindersPush: 'Reminders arrive even when tallowind is closed: our server keeps only their times, never their text.',
  turnOn: 'Turn on', notNow: 'Not now', remindersOn: 'Reminders are on.',
  remindersDenied: 'Notifications are not allowed. You can turn them on later in Settings.',
  accountTitle: 'Your account',
  accountBody:
    'Sign in to bring your goals and tasks from another device, or create an account to keep this one in sync. Your data is encrypted, and a passphrase makes it end-to-end.',
  accountLater: 'You can skip this: the app works without an account, and you can sign in later in Account.',
  signedInAs: 'Signed in as {email}.',
  credits: 'Made with care by the tallowind team',
  welcome: 'Welcome', shown: 'Shown',
};
type Texts = typeof EN;

export const WELCOME_TEXT: TextTable<Texts> = {
  en: EN,
  ru: {
    skip: 'Пропустить', back: 'Назад', next: 'Далее', close: 'Закрыть', stepOf: 'Шаг {n} из {m}',
    introTagline: 'От того, чего вы хотите от жизни, к тому, что вы делаете сегодня', introLanguage: 'Выберите язык',
    nameTitle: 'Добро пожаловать в tallowind',
    nameBody: 'Здесь то, чего вы хотите от жизни, превращается в то, что вы делаете сегодня. Ничего не обязательно, любой шаг можно пропустить.',
    method:
      'Всё работает в три хода: цель с финишной чертой, этапы, каждый из которых заканчивается видимым результатом, и маленькие шаги каждый день. После настройки короткий тур покажет, как устроен каждый экран.',
    namePlaceholder: 'Как к вам обращаться?', nameShort: 'Ваше имя',
    spheresTitle: 'Ваши сферы',
    spheresBody:
      'Сферы — это области вашей жизни, по которым группируются цели. Отключите те, что вам не подходят, вернуть их можно позже в Настройках. Отдых всегда включён, он оплачивает блоки отдыха.',
    remindersTitle: 'Напоминания',
    remindersBody: 'tallowind может напоминать о начале задачи, о приближении сроков, о неотмеченных привычках и присылать план каждое утро.',
    remindersSettings: 'Какие напоминания и в какое время — решаете вы, в Настройках.',
    remindersPush: 'Напоминания приходят, даже когда tallowind закрыт: наш сервер хранит только их время, но не текст.',
    turnOn: 'Включить', notNow: 'Не сейчас', remindersOn: 'Напоминания включены.',
    remindersDenied: 'Уведомления не разрешены. Их можно включить позже в Настройках.',
    accountTitle: 'Ваш аккаунт',
    accountBody:
      'Войдите, чтобы перенести цели и задачи с другого устройства, или создайте аккаунт, чтобы синхронизировать это. Ваши данные зашифрованы, а парольная фраза делает шифрование сквозным.',
    accountLater: 'Этот шаг можно пропустить: приложение работает без аккаунта, войти можно позже в разделе «Аккаунт».',
    signedInAs: 'Вы вошли как {email}.',
    credits: 'Сделано с заботой командой tallowind',
    welcome: 'Добро пожаловать', shown: 'Показана',
  },
  uk: {
    skip: 'Пропустити', back: 'Назад', next: 'Далі', close: 'Закрити', stepOf: 'Крок {n} з {m}',
    introTagline: 'Від того, чого ви хочете від життя, до того, що ви робите сьогодні', introLanguage: 'Оберіть мову',
    nameTitle: 'Ласкаво просимо до tallowind',
    nameBody: 'Тут те, чого ви хочете від життя, стає тим, що ви робите сьогодні. Нічого не обовʼязково, кожен крок можна пропустити.',
    method:
      'Усе працює у три ходи: ціль із фінішною рискою, етапи, кожен з яких закінчується видимим результатом, і малі кроки щодня. Після налаштування короткий тур покаже, як працює кожен екран.',
    namePlaceholder: 'Як до вас звертатися?', nameShort: 'Ваше імʼя',
    spheresTitle: 'Ваші сфери',
    spheresBody:
      'Сфери — це ділянки вашого життя, за якими групуються цілі. Вимкніть ті, що не підходять, повернути їх можна пізніше в Налаштуваннях. Відпочинок завжди увімкнено, він оплачує блоки відпочинку.',
    remindersTitle: 'Нагадування',
    remindersBody: 'tallowind може нагадувати про початок задачі, про наближення строків, про невідмічені звички та надсилати план щоранку.',
    remindersSettings: 'Які нагадування і коли — вирішуєте ви, у Налаштуваннях.',
    remindersPush: 'Нагадування приходять, навіть коли tallowind закритий: наш сервер зберігає лише їхній час, а не текст.',
    turnOn: 'Увімкнути', notNow: 'Не зараз', remindersOn: 'Нагадування увімкнено.',
    remindersDenied: 'Сповіщення не дозволено. Їх можна увімкнути пізніше в Налаштуваннях.',
    accountTitle: 'Ваш обліковий запис',
    accountBody:
      'Увійдіть, щоб перенести цілі й задачі з іншого пристрою, або створіть обліковий запис, щоб синхронізувати цей. Ваші дані зашифровано, а парольна фраза робить шифрування наскрізним.',
    accountLater: 'Цей крок можна пропустити: застосунок працює без облікового запису, увійти можна пізніше в розділі «Обліковий запис».',
    signedInAs: 'Ви увійшли як {email}.',
    credits: 'Зроблено з турботою командою tallowind',
    welcome: 'Ласкаво просимо', shown: 'Показано',
  },
  ro: {
    skip: 'Omite', back: 'Înapoi', next: 'Înainte', close: 'Închide', stepOf: 'Pasul {n} din {m}',
    introTagline: 'De la ce vrei de la viață la ce faci astăzi', introLanguage: 'Alege limba',
    nameTitle: 'Bun venit în tallowind',
    nameBody: 'Aici ce vrei de la viață devine ce faci astăzi. Nimic nu este obligatoriu, poți omite fiecare pas.',
    method:
      'Funcționează în trei mișcări: un obiectiv cu o linie de sosire, etape care se încheie fiecare cu ceva vizibil și pași mici făcuți zilnic. După configurare, un tur scurt arată cum funcționează fiecare ecran.',
    namePlaceholder: 'Cum să-ți spunem?', nameShort: 'Numele tău',
    spheresTitle: 'Sferele tale',
    spheresBody:
      'Sferele sunt domeniile vieții tale în care se grupează obiectivele. Oprește-le pe cele care nu se potrivesc, le poți aduce înapoi mai târziu din Setări. Odihna rămâne mereu activă, ea plătește blocurile de odihnă.',
    remindersTitle: 'Mementouri',
    remindersBody: 'tallowind îți poate aminti când începe o sarcină, înainte de termene, de obiceiurile nebifate și cu un plan în fiecare dimineață.',
    remindersSettings: 'Ce mementouri și la ce oră hotărăști tu, în Setări.',
    remindersPush: 'Mementourile sosesc chiar și când tallowind este închis: serverul nostru păstrează doar orele lor, niciodată textul.',
    turnOn: 'Activează', notNow: 'Nu acum', remindersOn: 'Mementourile sunt active.',
    remindersDenied: 'Notificările nu sunt permise. Le poți activa mai târziu din Setări.',
    accountTitle: 'Contul tău',
    accountBody:
      'Conectează-te pentru a aduce obiectivele și sarcinile de pe alt dispozitiv sau creează un cont pentru a-l sincroniza pe acesta. Datele tale sunt criptate, iar o frază de acces face criptarea integrală.',
    accountLater: 'Poți omite acest pas: aplicația funcționează fără cont și te poți conecta mai târziu din Cont.',
    signedInAs: 'Conectat ca {email}.',
    credits: 'Făcut cu grijă de echipa tallowind',
    welcome: 'Bun venit', shown: 'Afișată',
  },
  de: {
    skip: 'Überspringen', back: 'Zurück', next: 'Weiter', close: 'Schließen', stepOf: 'Schritt {n} von {m}',
    introTagline: 'Von dem, was du vom Leben willst, zu dem, was du heute tust', introLanguage: 'Wähle deine Sprache',
    nameTitle: 'Willkommen bei tallowind',
    nameBody: 'Hier wird aus dem, was du vom Leben willst, das, was du heute tust. Nichts ist Pflicht, du kannst jeden Schritt überspringen.',
    method:
      'Es funktioniert in drei Zügen: ein Ziel mit Ziellinie, Etappen, die jeweils mit etwas Sichtbarem enden, und kleine Schritte jeden Tag. Nach der Einrichtung zeigt eine kurze Tour, wie jeder Bildschirm funktioniert.',
    namePlaceholder: 'Wie sollen wir dich nennen?', nameShort: 'Dein Name',
    spheresTitle: 'Deine Bereiche',
    spheresBody:
      'Bereiche sind die Felder deines Lebens, nach denen sich Ziele ordnen. Schalte die aus, die nicht passen, du kannst sie später in den Einstellungen zurückholen. Erholung bleibt immer an, sie bezahlt deine Erholungsblöcke.',
    remindersTitle: 'Erinnerungen',
    remindersBody: 'tallowind kann dich erinnern, wenn eine Aufgabe beginnt, vor Fristen, an noch nicht abgehakte Gewohnheiten und jeden Morgen mit einem Plan.',
    remindersSettings: 'Welche Erinnerungen und zu welcher Zeit entscheidest du in den Einstellungen.',
    remindersPush: 'Erinnerungen kommen auch an, wenn tallowind geschlossen ist: unser Server speichert nur ihre Zeiten, nie ihren Text.',
    turnOn: 'Einschalten', notNow: 'Nicht jetzt', remindersOn: 'Erinnerungen sind an.',
    remindersDenied: 'Benachrichtigungen sind nicht erlaubt. Du kannst sie später in den Einstellungen einschalten.',
    accountTitle: 'Dein Konto',
    accountBody:
      'Melde dich an, um Ziele und Aufgaben von einem anderen Gerät zu holen, oder erstelle ein Konto, um dieses zu synchronisieren. Deine Daten sind verschlüsselt, und eine Passphrase macht es Ende-zu-Ende.',
    accountLater: 'Du kannst das überspringen: die App funktioniert ohne Konto, und du kannst dich später unter Konto anmelden.',
    signedInAs: 'Angemeldet als {email}.',
    credits: 'Mit Sorgfalt gemacht vom tallowind-Team',
    welcome: 'Willkommen', shown: 'Angezeigt',
  },
  fr: {
    skip: 'Passer', back: 'Retour', next: 'Suivant', close: 'Fermer', stepOf: 'Étape {n} sur {m}',
    introTagline: "De ce que vous attendez de la vie à ce que vous faites aujourd'hui", introLanguage: 'Choisissez votre langue',
    nameTitle: 'Bienvenue dans tallowind',
    nameBody: "Ici, ce que vous attendez de la vie devient ce que vous faites aujourd'hui. Rien n'est obligatoire, vous pouvez passer chaque étape.",
    method:
      "Cela fonctionne en trois temps : un objectif avec une ligne d'arrivée, des étapes qui se terminent chacune par quelque chose de visible, et de petits pas chaque jour. Après la configuration, une courte visite montre comment fonctionne chaque écran.",
    namePlaceholder: 'Comment vous appeler ?', nameShort: 'Votre nom',
    spheresTitle: 'Vos sphères',
    spheresBody:
      "Les sphères sont les domaines de votre vie dans lesquels se rangent les objectifs. Désactivez celles qui ne vous concernent pas, vous pourrez les réactiver plus tard dans les Réglages. Le repos reste toujours actif, il rémunère vos blocs de repos.",
    remindersTitle: 'Rappels',
    remindersBody: "tallowind peut vous rappeler le début d'une tâche, les échéances, les habitudes pas encore cochées, et vous envoyer un plan chaque matin.",
    remindersSettings: 'Quels rappels et à quelle heure, c’est vous qui décidez, dans les Réglages.',
    remindersPush: "Les rappels arrivent même quand tallowind est fermé : notre serveur ne garde que leurs heures, jamais leur texte.",
    turnOn: 'Activer', notNow: 'Pas maintenant', remindersOn: 'Les rappels sont activés.',
    remindersDenied: 'Les notifications ne sont pas autorisées. Vous pourrez les activer plus tard dans les Réglages.',
    accountTitle: 'Votre compte',
    accountBody:
      "Connectez-vous pour récupérer vos objectifs et tâches d'un autre appareil, ou créez un compte pour synchroniser celui-ci. Vos données sont chiffrées, et une phrase secrète rend le chiffrement de bout en bout.",
    accountLater: "Vous pouvez passer cette étape : l'application fonctionne sans compte, et vous pourrez vous connecter plus tard dans Compte.",
    signedInAs: 'Connecté en tant que {email}.',
    credits: "Fait avec soin par l'équipe tallowind",
    welcome: 'Bienvenue', shown: 'Affichée',
  },
  es: {
    skip: 'Omitir', back: 'Atrás', next: 'Siguiente', close: 'Cerrar', stepOf: 'Paso {n} de {m}',
    introTagline: 'De lo que quieres de la vida a lo que haces hoy', introLanguage: 'Elige tu idioma',
    nameTitle: 'Bienvenido a tallowind',
    nameBody: 'Aquí lo que quieres de la vida se convierte en lo que haces hoy. Nada es obligatorio, puedes omitir cada paso.',
    method:
      'Funciona en tres movimientos: un objetivo con línea de llegada, etapas que terminan cada una en algo visible y pequeños pasos cada día. Tras la configuración, un breve recorrido muestra cómo funciona cada pantalla.',
    namePlaceholder: '¿Cómo te llamamos?', nameShort: 'Tu nombre',
    spheresTitle: 'Tus esferas',
    spheresBody:
      'Las esferas son las áreas de tu vida en las que se agrupan los objetivos. Desactiva las que no apliquen, podrás recuperarlas más tarde en Ajustes. El descanso siempre queda activo, paga tus bloques de descanso.',
    remindersTitle: 'Recordatorios',
    remindersBody: 'tallowind puede recordarte cuándo empieza una tarea, antes de los plazos, los hábitos aún sin marcar y con un plan cada mañana.',
    remindersSettings: 'Qué recordatorios y a qué hora lo decides tú, en Ajustes.',
    remindersPush: 'Los recordatorios llegan aunque tallowind esté cerrado: nuestro servidor solo guarda sus horas, nunca su texto.',
    turnOn: 'Activar', notNow: 'Ahora no', remindersOn: 'Los recordatorios están activados.',
    remindersDenied: 'Las notificaciones no están permitidas. Puedes activarlas más tarde en Ajustes.',
    accountTitle: 'Tu cuenta',
    accountBody:
      'Inicia sesión para traer tus objetivos y tareas de otro dispositivo, o crea una cuenta para sincronizar este. Tus datos están cifrados, y una frase de contraseña lo hace de extremo a extremo.',
    accountLater: 'Puedes omitir esto: la aplicación funciona sin cuenta y puedes iniciar sesión más tarde en Cuenta.',
    signedInAs: 'Sesión iniciada como {email}.',
    credits: 'Hecho con cariño por el equipo de tallowind',
    welcome: 'Bienvenida', shown: 'Mostrada',
  },
};
