// The words of the "How this works" page, one record per locale. Every locale tells the same sample
// and quotes the same figures; only the language differs.
import type { LocaleTable } from '@/rules/types';

export const GUIDE_SECTION_IDS = ['hierarchy', 'difficulty', 'xp', 'repeats', 'schedule', 'rewards'] as const;
export type GuideSectionId = (typeof GUIDE_SECTION_IDS)[number];

/** What each locale says on the page; guide.ts builds the page from it. */
export interface GuideWords {
  title: string;
  intro: string;
  sample: {
    goalTitle: string;
    sphere: string;
    deadline: string;
    planTitle: string;
    stages: [string, string, string];
    tasks: [string, string, string, string, string, string];
    habit: string;
    reward: string;
    caption: string;
  };
  titles: Record<GuideSectionId, string>;
  paragraphs: Record<GuideSectionId, string[]>;
  difficultyHead: [string, string, string];
  xpHead: [string, string];
  /** Task, streak task, habit, stage bonus, goal bonus, quest, reward price: the name, then rule "\n" example. */
  xpRows: [string, string][];
  repeatsHead: [string, string, string];
  /** Single task, recurring task, streak task, habit. */
  repeatsRows: [string, string, string][];
}

const en: GuideWords = {
  title: 'How this works',
  intro:
    'This page shows one complete sample system, from a life area down to single tasks, and explains the rules behind it. ' +
    'The sample is only an illustration: it is not part of your data.',
  sample: {
    goalTitle: 'Pass IELTS 7.5',
    sphere: 'Learning',
    deadline: 'due 14 Mar',
    planTitle: 'Plan: six months to the exam',
    stages: ['Stage 1. Find out where I stand', 'Stage 2. Close the weak parts', 'Stage 3. Exam shape'],
    tasks: ['Take a mock test', 'Score it and write down the weak parts', 'Twenty writing tasks', 'Ten speaking sessions', 'Three full mock exams under time', 'Book the exam'],
    habit: 'Habit: thirty minutes of English every day',
    reward: 'Reward: a film in English, no subtitles - 20 coins',
    caption:
      'One goal, one plan, three stages, a habit and a reward. None of it is required: a single task without a goal is a perfectly good way to use tallowind.',
  },
  titles: {
    hierarchy: 'The hierarchy',
    difficulty: 'Difficulty and XP',
    xp: 'How much XP to give',
    repeats: 'Four ways to repeat something',
    schedule: 'Schedule and rest',
    rewards: 'Rewards, coins and penalties',
  },
  paragraphs: {
    hierarchy: [
      'A life area holds goals. A goal can have a plan, a plan breaks into stages, and a stage holds tasks.',
      'Progress flows only upward: finishing tasks moves their stage, stages move the plan, the plan moves the goal. None of the levels is required.',
    ],
    difficulty: [
      'Difficulty is the resistance a thing costs you, not how hard it is in general, and it changes over time: what is Hard today may be Easy in a month.',
      'XP 0 is a legitimate choice: such a task pays nothing and still moves the progress above it.',
    ],
    xp: [
      'Keep one scale. Tasks earn by difficulty; whatever sits above them earns a bonus of about a quarter of what is inside.',
      'Level 2 takes 500 XP, and each further level needs 400 more than the one before (900, then 1,300). An ordinary day is 60 to 100 XP.',
    ],
    repeats: ['There are four kinds of things that come back, and each ends differently.'],
    schedule: [
      'Tasks with a time slot, habits due today and rest blocks land on the schedule; everything else waits in the unplanned panel.',
      'Rest is planned like work: it is free, and it earns XP of its own.',
    ],
    rewards: [
      'XP is history: it makes your level and never falls. Coins are a balance, earned alongside XP and spent on rewards you set yourself.',
      'Penalties touch only coins. They are off by default, and turning them on stays your choice.',
    ],
  },
  difficultyHead: ['Difficulty', 'XP', 'Coins'],
  xpHead: ['What', 'How much, for example'],
  xpRows: [
    ['Task', '5 to 60 by difficulty\na Medium task: 25'],
    ['Streak task', "4 per check-in, the task's XP on the last one\na Hard streak of 20 runs: 19 × 4 + 40 = 116"],
    ['Habit', '3 to 10 per check-in\n5 by default'],
    ['Stage bonus', 'about 25 % of its tasks\ntasks worth 80, bonus 20'],
    ['Goal bonus', 'about 25 % of everything inside\n600 inside, bonus 150'],
    ['Quest', 'set by the app\ndaily 15 to 20, weekly 60 to 80'],
    ['Reward price', 'in coins, 1 coin per 5 XP\na reward worth a 100 XP day: 20 coins'],
  ],
  repeatsHead: ['Kind', 'What it is', 'When it ends'],
  repeatsRows: [
    ['Single task', 'one action', 'when completed'],
    ['Recurring task', 'comes back on a rule; each occurrence is its own task', 'never'],
    ['Streak task', 'needs N repetitions', 'when the count is reached'],
    ['Habit', 'an endless daily or weekly action with a streak', 'never'],
  ],
};

const ru: GuideWords = {
  title: 'Как это устроено',
  intro:
    'На этой странице показана одна полная система-пример, от сферы жизни до отдельных задач, и объяснены правила, по которым она работает. ' +
    'Пример — только иллюстрация: он не входит в ваши данные.',
  sample: {
    goalTitle: 'Сдать IELTS на 7.5',
    sphere: 'Учёба',
    deadline: 'до 14 мар',
    planTitle: 'План: полгода до экзамена',
    stages: ['Этап 1. Понять, где я сейчас', 'Этап 2. Закрыть слабые места', 'Этап 3. Форма к экзамену'],
    tasks: ['Пройти пробный тест', 'Оценить его и выписать слабые места', 'Двадцать письменных заданий', 'Десять разговорных занятий', 'Три полных пробных экзамена на время', 'Записаться на экзамен'],
    habit: 'Привычка: тридцать минут английского каждый день',
    reward: 'Награда: фильм на английском без субтитров — 20 монет',
    caption:
      'Одна цель, один план, три этапа, привычка и награда. Ничто из этого не обязательно: одна задача без цели — тоже полноценный способ пользоваться tallowind.',
  },
  titles: {
    hierarchy: 'Иерархия',
    difficulty: 'Сложность и XP',
    xp: 'Сколько XP давать',
    repeats: 'Четыре способа что-то повторять',
    schedule: 'Расписание и отдых',
    rewards: 'Награды, монеты и штрафы',
  },
  paragraphs: {
    hierarchy: [
      'Сфера жизни содержит цели. У цели может быть план, план делится на этапы, а этап содержит задачи.',
      'Прогресс идёт только вверх: выполненные задачи двигают свой этап, этапы — план, план — цель. Ни один уровень не обязателен.',
    ],
    difficulty: [
      'Сложность — это сопротивление, которое дело стоит именно вам, а не то, насколько оно трудно вообще. И она меняется: что сложно сегодня, через месяц может стать лёгким.',
      'XP 0 — законный выбор: такая задача ничего не приносит, но всё равно двигает прогресс над ней.',
    ],
    xp: [
      'Держите одну шкалу. Задачи приносят XP по сложности; всё, что выше них, получает бонус примерно в четверть того, что внутри.',
      'Для 2-го уровня нужно 500 XP, а каждый следующий требует на 400 больше предыдущего (900, затем 1 300). Обычный день — это 60–100 XP.',
    ],
    repeats: ['Есть четыре вида того, что возвращается, и каждый заканчивается по-своему.'],
    schedule: [
      'Задачи со временем, привычки на сегодня и блоки отдыха попадают в расписание; всё остальное ждёт на панели незапланированного.',
      'Отдых планируется как работа: он бесплатен и приносит свои XP.',
    ],
    rewards: [
      'XP — это история: они дают уровень и никогда не убывают. Монеты — это баланс: они начисляются вместе с XP и тратятся на награды, которые вы задаёте сами.',
      'Штрафы касаются только монет. По умолчанию они выключены, и включать ли их — ваш выбор.',
    ],
  },
  difficultyHead: ['Сложность', 'XP', 'Монеты'],
  xpHead: ['Что', 'Сколько, например'],
  xpRows: [
    ['Задача', 'от 5 до 60 по сложности\nсредняя задача: 25'],
    ['Серия', '4 за отметку и XP задачи за последнюю\nсложная серия из 20 раз: 19 × 4 + 40 = 116'],
    ['Привычка', 'от 3 до 10 за отметку\n5 по умолчанию'],
    ['Бонус этапа', 'около 25 % его задач\nзадачи на 80, бонус 20'],
    ['Бонус цели', 'около 25 % всего внутри\n600 внутри, бонус 150'],
    ['Квест', 'задаёт приложение\nдневной 15–20, недельный 60–80'],
    ['Цена награды', 'в монетах, 1 монета за 5 XP\nнаграда на день в 100 XP: 20 монет'],
  ],
  repeatsHead: ['Вид', 'Что это', 'Когда заканчивается'],
  repeatsRows: [
    ['Разовая задача', 'одно действие', 'когда выполнена'],
    ['Повторяющаяся задача', 'возвращается по правилу; каждый раз — отдельная задача', 'никогда'],
    ['Серия', 'нужно N повторений', 'когда набрано число'],
    ['Привычка', 'бесконечное ежедневное или еженедельное действие с серией', 'никогда'],
  ],
};

const uk: GuideWords = {
  title: 'Як це влаштовано',
  intro:
    'На цій сторінці показано одну повну систему-приклад, від сфери життя до окремих завдань, і пояснено правила, за якими вона працює. ' +
    'Приклад — лише ілюстрація: він не входить у ваші дані.',
  sample: {
    goalTitle: 'Скласти IELTS на 7.5',
    sphere: 'Навчання',
    deadline: 'до 14 бер',
    planTitle: 'План: пів року до іспиту',
    stages: ['Етап 1. Зрозуміти, де я зараз', 'Етап 2. Закрити слабкі місця', 'Етап 3. Форма до іспиту'],
    tasks: ['Пройти пробний тест', 'Оцінити його й виписати слабкі місця', 'Двадцять письмових завдань', 'Десять розмовних занять', 'Три повні пробні іспити на час', 'Записатися на іспит'],
    habit: 'Звичка: тридцять хвилин англійської щодня',
    reward: 'Нагорода: фільм англійською без субтитрів — 20 монет',
    caption:
      'Одна ціль, один план, три етапи, звичка й нагорода. Ніщо з цього не обовʼязкове: одне завдання без цілі — теж повноцінний спосіб користуватися tallowind.',
  },
  titles: {
    hierarchy: 'Ієрархія',
    difficulty: 'Складність і XP',
    xp: 'Скільки XP давати',
    repeats: 'Чотири способи щось повторювати',
    schedule: 'Розклад і відпочинок',
    rewards: 'Нагороди, монети та штрафи',
  },
  paragraphs: {
    hierarchy: [
      'Сфера життя містить цілі. Ціль може мати план, план ділиться на етапи, а етап містить завдання.',
      'Прогрес іде лише вгору: виконані завдання рухають свій етап, етапи — план, план — ціль. Жоден рівень не обовʼязковий.',
    ],
    difficulty: [
      'Складність — це опір, якого справа коштує саме вам, а не те, наскільки вона важка взагалі. І вона змінюється: що складно сьогодні, за місяць може стати легким.',
      'XP 0 — законний вибір: таке завдання нічого не приносить, але все одно рухає прогрес над ним.',
    ],
    xp: [
      'Тримайте одну шкалу. Завдання приносять XP за складністю; усе, що вище за них, отримує бонус приблизно в чверть того, що всередині.',
      'Для 2-го рівня потрібно 500 XP, а кожен наступний вимагає на 400 більше за попередній (900, потім 1 300). Звичайний день — це 60–100 XP.',
    ],
    repeats: ['Є чотири види того, що повертається, і кожен закінчується по-своєму.'],
    schedule: [
      'Завдання з часом, звички на сьогодні й блоки відпочинку потрапляють у розклад; усе інше чекає на панелі незапланованого.',
      'Відпочинок плануєте як роботу: він безкоштовний і приносить власні XP.',
    ],
    rewards: [
      'XP — це історія: вони дають рівень і ніколи не зменшуються. Монети — це баланс: вони нараховуються разом з XP і витрачаються на нагороди, які ви задаєте самі.',
      'Штрафи стосуються лише монет. Типово вони вимкнені, і вмикати їх чи ні — ваш вибір.',
    ],
  },
  difficultyHead: ['Складність', 'XP', 'Монети'],
  xpHead: ['Що', 'Скільки, наприклад'],
  xpRows: [
    ['Завдання', 'від 5 до 60 за складністю\nсереднє завдання: 25'],
    ['Серія', '4 за відмітку і XP завдання за останню\nскладна серія з 20 разів: 19 × 4 + 40 = 116'],
    ['Звичка', 'від 3 до 10 за відмітку\n5 типово'],
    ['Бонус етапу', 'близько 25 % його завдань\nзавдання на 80, бонус 20'],
    ['Бонус цілі', 'близько 25 % усього всередині\n600 всередині, бонус 150'],
    ['Квест', 'задає застосунок\nденний 15–20, тижневий 60–80'],
    ['Ціна нагороди', 'у монетах, 1 монета за 5 XP\nнагорода на день у 100 XP: 20 монет'],
  ],
  repeatsHead: ['Вид', 'Що це', 'Коли закінчується'],
  repeatsRows: [
    ['Разове завдання', 'одна дія', 'коли виконане'],
    ['Повторюване завдання', 'повертається за правилом; кожен раз — окреме завдання', 'ніколи'],
    ['Серія', 'потрібно N повторень', 'коли набрано число'],
    ['Звичка', 'нескінченна щоденна або щотижнева дія із серією', 'ніколи'],
  ],
};

const ro: GuideWords = {
  title: 'Cum funcționează',
  intro:
    'Această pagină arată un sistem-exemplu complet, de la o sferă de viață până la sarcini simple, și explică regulile din spatele lui. ' +
    'Exemplul este doar o ilustrație: nu face parte din datele tale.',
  sample: {
    goalTitle: 'Să iau IELTS 7.5',
    sphere: 'Învățare',
    deadline: 'până la 14 mar',
    planTitle: 'Plan: șase luni până la examen',
    stages: ['Etapa 1. Să aflu unde mă aflu', 'Etapa 2. Să închid punctele slabe', 'Etapa 3. Formă de examen'],
    tasks: ['Un test de probă', 'Să-l notez și să scriu punctele slabe', 'Douăzeci de teme scrise', 'Zece sesiuni de vorbire', 'Trei examene de probă complete, cronometrate', 'Înscrierea la examen'],
    habit: 'Obicei: treizeci de minute de engleză în fiecare zi',
    reward: 'Recompensă: un film în engleză, fără subtitrare - 20 de monede',
    caption:
      'Un obiectiv, un plan, trei etape, un obicei și o recompensă. Nimic din toate acestea nu e obligatoriu: o singură sarcină fără obiectiv e un mod la fel de bun de a folosi tallowind.',
  },
  titles: {
    hierarchy: 'Ierarhia',
    difficulty: 'Dificultate și XP',
    xp: 'Cât XP să dai',
    repeats: 'Patru moduri de a repeta ceva',
    schedule: 'Program și odihnă',
    rewards: 'Recompense, monede și penalizări',
  },
  paragraphs: {
    hierarchy: [
      'O sferă de viață conține obiective. Un obiectiv poate avea un plan, planul se împarte în etape, iar o etapă conține sarcini.',
      'Progresul urcă doar în sus: sarcinile terminate își mișcă etapa, etapele mișcă planul, planul mișcă obiectivul. Niciun nivel nu e obligatoriu.',
    ],
    difficulty: [
      'Dificultatea este rezistența pe care ți-o opune un lucru ție, nu cât de greu e în general, și se schimbă în timp: ce e Greu azi poate fi Ușor peste o lună.',
      'XP 0 este o alegere legitimă: o astfel de sarcină nu aduce nimic, dar tot mișcă progresul de deasupra ei.',
    ],
    xp: [
      'Păstrează o singură scară. Sarcinile câștigă după dificultate; tot ce e deasupra lor primește un bonus de aproximativ un sfert din ce conține.',
      'Nivelul 2 cere 500 XP, iar fiecare nivel următor cere cu 400 mai mult decât cel dinainte (900, apoi 1.300). O zi obișnuită înseamnă 60 până la 100 XP.',
    ],
    repeats: ['Există patru feluri de lucruri care revin, și fiecare se încheie altfel.'],
    schedule: [
      'Sarcinile cu oră, obiceiurile de azi și blocurile de odihnă ajung în program; restul așteaptă în panoul neplanificat.',
      'Odihna se planifică la fel ca munca: e gratuită și aduce XP proprii.',
    ],
    rewards: [
      'XP-ul este istorie: îți face nivelul și nu scade niciodată. Monedele sunt un sold, câștigat odată cu XP-ul și cheltuit pe recompensele pe care ți le alegi singur.',
      'Penalizările ating doar monedele. Sunt oprite implicit, iar pornirea lor rămâne alegerea ta.',
    ],
  },
  difficultyHead: ['Dificultate', 'XP', 'Monede'],
  xpHead: ['Ce', 'Cât, de exemplu'],
  xpRows: [
    ['Sarcină', 'de la 5 la 60 după dificultate\no sarcină medie: 25'],
    ['Sarcină serie', '4 pe bifare, iar la ultima XP-ul sarcinii\no serie grea de 20 de ori: 19 × 4 + 40 = 116'],
    ['Obicei', 'de la 3 la 10 pe bifare\n5 implicit'],
    ['Bonus de etapă', 'circa 25 % din sarcinile ei\nsarcini de 80, bonus 20'],
    ['Bonus de obiectiv', 'circa 25 % din tot ce conține\n600 înăuntru, bonus 150'],
    ['Misiune', 'stabilită de aplicație\nzilnică 15-20, săptămânală 60-80'],
    ['Prețul recompensei', 'în monede, 1 monedă la 5 XP\no recompensă cât o zi de 100 XP: 20 de monede'],
  ],
  repeatsHead: ['Fel', 'Ce este', 'Când se încheie'],
  repeatsRows: [
    ['Sarcină unică', 'o singură acțiune', 'când e terminată'],
    ['Sarcină recurentă', 'revine după o regulă; fiecare apariție e sarcina ei', 'niciodată'],
    ['Sarcină serie', 'cere N repetări', 'când se atinge numărul'],
    ['Obicei', 'o acțiune zilnică sau săptămânală fără sfârșit, cu o serie', 'niciodată'],
  ],
};

const de: GuideWords = {
  title: 'So funktioniert es',
  intro:
    'Diese Seite zeigt ein vollständiges Beispielsystem, vom Lebensbereich bis zu einzelnen Aufgaben, und erklärt die Regeln dahinter. ' +
    'Das Beispiel dient nur der Anschauung: Es gehört nicht zu deinen Daten.',
  sample: {
    goalTitle: 'IELTS mit 7.5 bestehen',
    sphere: 'Lernen',
    deadline: 'fällig 14. März',
    planTitle: 'Plan: sechs Monate bis zur Prüfung',
    stages: ['Etappe 1. Herausfinden, wo ich stehe', 'Etappe 2. Die Schwächen schließen', 'Etappe 3. Prüfungsform'],
    tasks: ['Einen Probetest machen', 'Ihn auswerten und die Schwächen notieren', 'Zwanzig Schreibaufgaben', 'Zehn Sprechübungen', 'Drei volle Probeprüfungen auf Zeit', 'Die Prüfung buchen'],
    habit: 'Gewohnheit: jeden Tag dreißig Minuten Englisch',
    reward: 'Belohnung: ein Film auf Englisch, ohne Untertitel - 20 Münzen',
    caption:
      'Ein Ziel, ein Plan, drei Etappen, eine Gewohnheit und eine Belohnung. Nichts davon ist Pflicht: Eine einzelne Aufgabe ohne Ziel ist eine ebenso gute Art, tallowind zu nutzen.',
  },
  titles: {
    hierarchy: 'Die Hierarchie',
    difficulty: 'Schwierigkeit und XP',
    xp: 'Wie viel XP vergeben',
    repeats: 'Vier Arten, etwas zu wiederholen',
    schedule: 'Zeitplan und Pausen',
    rewards: 'Belohnungen, Münzen und Strafen',
  },
  paragraphs: {
    hierarchy: [
      'Ein Lebensbereich enthält Ziele. Ein Ziel kann einen Plan haben, ein Plan gliedert sich in Etappen, und eine Etappe enthält Aufgaben.',
      'Fortschritt fließt nur nach oben: Erledigte Aufgaben bewegen ihre Etappe, Etappen den Plan, der Plan das Ziel. Keine der Ebenen ist Pflicht.',
    ],
    difficulty: [
      'Schwierigkeit ist der Widerstand, den eine Sache dich kostet, nicht wie schwer sie allgemein ist, und sie ändert sich: Was heute Schwer ist, kann in einem Monat Leicht sein.',
      'XP 0 ist eine legitime Wahl: Eine solche Aufgabe bringt nichts ein und bewegt trotzdem den Fortschritt darüber.',
    ],
    xp: [
      'Bleib bei einer Skala. Aufgaben bringen XP nach Schwierigkeit; alles darüber bekommt einen Bonus von etwa einem Viertel dessen, was darin steckt.',
      'Level 2 braucht 500 XP, jedes weitere Level 400 mehr als das vorige (900, dann 1.300). Ein gewöhnlicher Tag bringt 60 bis 100 XP.',
    ],
    repeats: ['Es gibt vier Arten von Dingen, die wiederkommen, und jede endet anders.'],
    schedule: [
      'Aufgaben mit Zeitfenster, heute fällige Gewohnheiten und Pausenblöcke landen im Zeitplan; alles andere wartet in der Leiste des Ungeplanten.',
      'Pausen werden geplant wie Arbeit: Sie sind kostenlos und bringen eigene XP.',
    ],
    rewards: [
      'XP sind Geschichte: Sie ergeben dein Level und sinken nie. Münzen sind ein Guthaben, das mit den XP wächst und für selbst gewählte Belohnungen ausgegeben wird.',
      'Strafen betreffen nur Münzen. Sie sind von Haus aus aus, und ob du sie einschaltest, bleibt deine Entscheidung.',
    ],
  },
  difficultyHead: ['Schwierigkeit', 'XP', 'Münzen'],
  xpHead: ['Was', 'Wie viel, zum Beispiel'],
  xpRows: [
    ['Aufgabe', '5 bis 60 nach Schwierigkeit\neine mittlere Aufgabe: 25'],
    ['Serienaufgabe', '4 je Abhaken, beim letzten die XP der Aufgabe\neine schwere Serie mit 20 Durchgängen: 19 × 4 + 40 = 116'],
    ['Gewohnheit', '3 bis 10 je Abhaken\n5 als Vorgabe'],
    ['Etappenbonus', 'etwa 25 % ihrer Aufgaben\nAufgaben für 80, Bonus 20'],
    ['Zielbonus', 'etwa 25 % von allem darin\n600 darin, Bonus 150'],
    ['Quest', 'von der App festgelegt\ntäglich 15 bis 20, wöchentlich 60 bis 80'],
    ['Preis einer Belohnung', 'in Münzen, 1 Münze je 5 XP\neine Belohnung für einen Tag mit 100 XP: 20 Münzen'],
  ],
  repeatsHead: ['Art', 'Was es ist', 'Wann es endet'],
  repeatsRows: [
    ['Einmalige Aufgabe', 'eine Handlung', 'wenn erledigt'],
    ['Wiederkehrende Aufgabe', 'kommt nach einer Regel wieder; jedes Vorkommen ist eine eigene Aufgabe', 'nie'],
    ['Serienaufgabe', 'braucht N Wiederholungen', 'wenn die Zahl erreicht ist'],
    ['Gewohnheit', 'eine endlose tägliche oder wöchentliche Handlung mit Serie', 'nie'],
  ],
};

const fr: GuideWords = {
  title: 'Comment ça marche',
  intro:
    'Cette page montre un système d’exemple complet, d’un domaine de vie jusqu’aux tâches, et explique les règles qui le font tourner. ' +
    'L’exemple n’est qu’une illustration : il ne fait pas partie de vos données.',
  sample: {
    goalTitle: 'Obtenir 7.5 à l’IELTS',
    sphere: 'Apprentissage',
    deadline: 'pour le 14 mars',
    planTitle: 'Plan : six mois jusqu’à l’examen',
    stages: ['Étape 1. Savoir où j’en suis', 'Étape 2. Combler les points faibles', 'Étape 3. En forme pour l’examen'],
    tasks: ['Passer un test blanc', 'Le noter et écrire les points faibles', 'Vingt exercices écrits', 'Dix séances d’oral', 'Trois examens blancs complets chronométrés', 'Réserver l’examen'],
    habit: 'Habitude : trente minutes d’anglais chaque jour',
    reward: 'Récompense : un film en anglais, sans sous-titres - 20 pièces',
    caption:
      'Un objectif, un plan, trois étapes, une habitude et une récompense. Rien de tout cela n’est obligatoire : une tâche seule, sans objectif, est une façon tout à fait valable d’utiliser tallowind.',
  },
  titles: {
    hierarchy: 'La hiérarchie',
    difficulty: 'Difficulté et XP',
    xp: 'Combien d’XP donner',
    repeats: 'Quatre façons de répéter',
    schedule: 'Planning et repos',
    rewards: 'Récompenses, pièces et pénalités',
  },
  paragraphs: {
    hierarchy: [
      'Un domaine de vie contient des objectifs. Un objectif peut avoir un plan, un plan se découpe en étapes et une étape contient des tâches.',
      'La progression ne monte que vers le haut : les tâches terminées font avancer leur étape, les étapes le plan, le plan l’objectif. Aucun niveau n’est obligatoire.',
    ],
    difficulty: [
      'La difficulté, c’est la résistance qu’une chose vous oppose à vous, pas sa difficulté en général, et elle change avec le temps : ce qui est Difficile aujourd’hui peut être Facile dans un mois.',
      '0 XP est un choix légitime : une telle tâche ne rapporte rien et fait quand même avancer la progression au-dessus d’elle.',
    ],
    xp: [
      'Gardez une seule échelle. Les tâches rapportent selon leur difficulté ; ce qui se trouve au-dessus reçoit un bonus d’environ un quart de ce qu’il contient.',
      'Le niveau 2 demande 500 XP, et chaque niveau suivant 400 de plus que le précédent (900, puis 1 300). Une journée ordinaire, c’est 60 à 100 XP.',
    ],
    repeats: ['Il existe quatre sortes de choses qui reviennent, et chacune finit à sa manière.'],
    schedule: [
      'Les tâches avec un créneau, les habitudes du jour et les blocs de repos arrivent dans le planning ; le reste attend dans le panneau des tâches non planifiées.',
      'Le repos se planifie comme le travail : il est gratuit et rapporte ses propres XP.',
    ],
    rewards: [
      'Les XP sont de l’histoire : ils font votre niveau et ne baissent jamais. Les pièces sont un solde, gagné avec les XP et dépensé en récompenses que vous fixez vous-même.',
      'Les pénalités ne touchent que les pièces. Elles sont désactivées par défaut, et les activer reste votre choix.',
    ],
  },
  difficultyHead: ['Difficulté', 'XP', 'Pièces'],
  xpHead: ['Quoi', 'Combien, par exemple'],
  xpRows: [
    ['Tâche', 'de 5 à 60 selon la difficulté\nune tâche moyenne : 25'],
    ['Tâche série', '4 par pointage, et l’XP de la tâche au dernier\nune série difficile de 20 fois : 19 × 4 + 40 = 116'],
    ['Habitude', 'de 3 à 10 par pointage\n5 par défaut'],
    ['Bonus d’étape', 'environ 25 % de ses tâches\ntâches à 80, bonus 20'],
    ['Bonus d’objectif', 'environ 25 % de tout ce qu’il contient\n600 dedans, bonus 150'],
    ['Quête', 'fixée par l’appli\nquotidienne 15 à 20, hebdomadaire 60 à 80'],
    ['Prix d’une récompense', 'en pièces, 1 pièce pour 5 XP\nune récompense d’une journée à 100 XP : 20 pièces'],
  ],
  repeatsHead: ['Sorte', 'Ce que c’est', 'Quand ça finit'],
  repeatsRows: [
    ['Tâche unique', 'une seule action', 'une fois terminée'],
    ['Tâche récurrente', 'revient selon une règle ; chaque occurrence est sa propre tâche', 'jamais'],
    ['Tâche série', 'demande N répétitions', 'quand le compte est atteint'],
    ['Habitude', 'une action quotidienne ou hebdomadaire sans fin, avec une série', 'jamais'],
  ],
};

const es: GuideWords = {
  title: 'Cómo funciona',
  intro:
    'Esta página muestra un sistema de ejemplo completo, desde un área de vida hasta las tareas sueltas, y explica las reglas que hay detrás. ' +
    'El ejemplo es solo una ilustración: no forma parte de tus datos.',
  sample: {
    goalTitle: 'Aprobar el IELTS con 7.5',
    sphere: 'Aprendizaje',
    deadline: 'vence el 14 mar',
    planTitle: 'Plan: seis meses hasta el examen',
    stages: ['Etapa 1. Saber dónde estoy', 'Etapa 2. Cerrar los puntos débiles', 'Etapa 3. En forma para el examen'],
    tasks: ['Hacer un examen de prueba', 'Corregirlo y anotar los puntos débiles', 'Veinte tareas de escritura', 'Diez sesiones de conversación', 'Tres simulacros completos con tiempo', 'Reservar el examen'],
    habit: 'Hábito: treinta minutos de inglés cada día',
    reward: 'Recompensa: una película en inglés, sin subtítulos - 20 monedas',
    caption:
      'Un objetivo, un plan, tres etapas, un hábito y una recompensa. Nada de esto es obligatorio: una sola tarea sin objetivo es una forma igual de buena de usar tallowind.',
  },
  titles: {
    hierarchy: 'La jerarquía',
    difficulty: 'Dificultad y XP',
    xp: 'Cuántos XP dar',
    repeats: 'Cuatro formas de repetir algo',
    schedule: 'Agenda y descanso',
    rewards: 'Recompensas, monedas y penalizaciones',
  },
  paragraphs: {
    hierarchy: [
      'Un área de vida contiene objetivos. Un objetivo puede tener un plan, el plan se divide en etapas y una etapa contiene tareas.',
      'El progreso solo sube: las tareas hechas mueven su etapa, las etapas el plan y el plan el objetivo. Ningún nivel es obligatorio.',
    ],
    difficulty: [
      'La dificultad es la resistencia que algo te cuesta a ti, no lo difícil que sea en general, y cambia con el tiempo: lo que hoy es Difícil puede ser Fácil dentro de un mes.',
      '0 XP es una elección legítima: esa tarea no da nada y aun así mueve el progreso que tiene encima.',
    ],
    xp: [
      'Mantén una sola escala. Las tareas ganan según su dificultad; lo que está por encima recibe un bono de más o menos la cuarta parte de lo que contiene.',
      'El nivel 2 pide 500 XP y cada nivel siguiente pide 400 más que el anterior (900, luego 1300). Un día normal son de 60 a 100 XP.',
    ],
    repeats: ['Hay cuatro tipos de cosas que vuelven, y cada una termina de otra manera.'],
    schedule: [
      'Las tareas con hora, los hábitos de hoy y los bloques de descanso van a la agenda; lo demás espera en el panel de lo no planificado.',
      'El descanso se planifica como el trabajo: es gratis y da sus propios XP.',
    ],
    rewards: [
      'Los XP son historia: forman tu nivel y nunca bajan. Las monedas son un saldo que se gana junto con los XP y se gasta en las recompensas que tú mismo eliges.',
      'Las penalizaciones solo tocan las monedas. Vienen desactivadas y activarlas sigue siendo decisión tuya.',
    ],
  },
  difficultyHead: ['Dificultad', 'XP', 'Monedas'],
  xpHead: ['Qué', 'Cuánto, por ejemplo'],
  xpRows: [
    ['Tarea', 'de 5 a 60 según la dificultad\nuna tarea media: 25'],
    ['Tarea de racha', '4 por marca y los XP de la tarea en la última\nuna racha difícil de 20 veces: 19 × 4 + 40 = 116'],
    ['Hábito', 'de 3 a 10 por marca\n5 por defecto'],
    ['Bono de etapa', 'cerca del 25 % de sus tareas\ntareas por 80, bono 20'],
    ['Bono de objetivo', 'cerca del 25 % de todo lo que contiene\n600 dentro, bono 150'],
    ['Misión', 'la fija la app\ndiaria 15 a 20, semanal 60 a 80'],
    ['Precio de recompensa', 'en monedas, 1 moneda por 5 XP\nuna recompensa de un día de 100 XP: 20 monedas'],
  ],
  repeatsHead: ['Tipo', 'Qué es', 'Cuándo termina'],
  repeatsRows: [
    ['Tarea única', 'una sola acción', 'al completarla'],
    ['Tarea recurrente', 'vuelve según una regla; cada vez es una tarea propia', 'nunca'],
    ['Tarea de racha', 'necesita N repeticiones', 'al llegar al número'],
    ['Hábito', 'una acción diaria o semanal sin fin, con racha', 'nunca'],
  ],
};

export const GUIDE_WORDS: LocaleTable<GuideWords> = { en, ru, uk, ro, de, fr, es };
