// The short explanations behind the "?" hints, in all seven locales. The figures are the game rules':
// difficulty XP 5/15/25/40/60, load points 1/2/3/5/8, bonuses of about a quarter of what is inside.
import { registerHelpTopics, type HelpTable } from '@/components/helpTopics';
import type { Locale } from '@/i18n';
import { DIFFICULTY_LABELS, DIFFICULTY_LEVELS, DIFFICULTY_WEIGHT } from '@/rules';

/** "Trivial 1, Easy 2, ..." in the locale's own difficulty names. */
const points = (locale: Locale) => DIFFICULTY_LEVELS.map((d) => `${DIFFICULTY_LABELS[locale][d]} ${DIFFICULTY_WEIGHT[d]}`).join(', ');

export const HELP: HelpTable = {
  en: {
    taskType: {
      title: 'Single, recurring, streak',
      body:
        'A single task is done once. A recurring task comes back on a rhythm: each completion creates the next one, and it never moves a goal. ' +
        'A streak task is checked in until a count is reached: each check-in pays a little, and the finish pays the rest.',
    },
    difficulty: {
      title: 'What difficulty means',
      body:
        'Difficulty is how much the task resists you, not how hard it is in general. It sets the XP and how far the task moves its stage. ' +
        'Most tasks are Easy or Medium; Epic is rare.',
    },
    escrow: {
      title: 'Hold XP until the stage closes',
      body:
        'A task inside a stage pays part of its XP at once and holds the rest until the stage is done. Turning the option off pays out everything held.',
    },
    quests: {
      title: 'Quests',
      body:
        'Small targets for the day, renewed each morning at the day start. A filled quest is collected with a tap for its bonus XP and coins; ' +
        'a quest left uncollected lapses with the day.',
    },
    loadNorm: {
      title: 'Daily load norm',
      body:
        `How much task weight an ordinary day holds, in difficulty points: ${points('en')}. ` +
        'The day plan compares against it, and quests scale with it.',
    },
    bonusXp: {
      title: 'How much bonus XP',
      body:
        'Paid once when the whole stage or goal is done, on top of its tasks. About a quarter of everything inside is a good default: ' +
        'tasks worth 80, bonus 20; stages worth 600, bonus 150.',
    },
  },
  ru: {
    taskType: {
      title: 'Разовая, повторяющаяся, серия',
      body:
        'Разовая задача выполняется один раз. Повторяющаяся возвращается по ритму: каждое выполнение создаёт следующую, и она никогда не двигает цель. ' +
        'Серию отмечают, пока не наберётся нужное число: каждая отметка приносит немного, а завершение — остальное.',
    },
    difficulty: {
      title: 'Что значит сложность',
      body:
        'Сложность — это то, насколько задача сопротивляется именно вам, а не насколько она трудна вообще. От неё зависят XP и то, насколько задача двигает этап. ' +
        'Большинство задач лёгкие или средние; эпические встречаются редко.',
    },
    escrow: {
      title: 'Удерживать XP до закрытия этапа',
      body:
        'Задача внутри этапа сразу выплачивает часть XP, а остальное удерживает до завершения этапа. Если выключить опцию, всё удержанное будет выплачено.',
    },
    quests: {
      title: 'Квесты',
      body:
        'Небольшие цели на день, обновляются каждое утро в начале дня. Выполненный квест забирают нажатием и получают бонусные XP и монеты; ' +
        'не забранный квест сгорает вместе с днём.',
    },
    loadNorm: {
      title: 'Дневная норма нагрузки',
      body:
        `Сколько веса задач вмещает обычный день, в очках сложности: ${points('ru')}. ` +
        'План дня сравнивается с ней, и квесты подстраиваются под неё.',
    },
    bonusXp: {
      title: 'Сколько бонусных XP',
      body:
        'Выплачиваются один раз, когда весь этап или цель выполнены, сверх их задач. Хорошее значение — около четверти всего, что внутри: ' +
        'задачи на 80, бонус 20; этапы на 600, бонус 150.',
    },
  },
  uk: {
    taskType: {
      title: 'Разова, повторювана, серія',
      body:
        'Разова задача виконується один раз. Повторювана повертається за ритмом: кожне виконання створює наступну, і вона ніколи не рухає ціль. ' +
        'Серію відмічають, доки не набереться потрібна кількість: кожна відмітка дає трохи, а завершення — решту.',
    },
    difficulty: {
      title: 'Що означає складність',
      body:
        'Складність — це те, наскільки задача опирається саме вам, а не наскільки вона важка загалом. Від неї залежать XP і те, наскільки задача рухає етап. ' +
        'Більшість задач легкі або середні; епічні трапляються рідко.',
    },
    escrow: {
      title: 'Утримувати XP до закриття етапу',
      body:
        'Задача всередині етапу одразу виплачує частину XP, а решту утримує до завершення етапу. Якщо вимкнути опцію, усе утримане буде виплачено.',
    },
    quests: {
      title: 'Квести',
      body:
        'Невеликі цілі на день, оновлюються щоранку на початку дня. Виконаний квест забирають натисканням і отримують бонусні XP та монети; ' +
        'не забраний квест згорає разом із днем.',
    },
    loadNorm: {
      title: 'Денна норма навантаження',
      body:
        `Скільки ваги задач вміщує звичайний день, в очках складності: ${points('uk')}. ` +
        'План дня порівнюється з нею, і квести підлаштовуються під неї.',
    },
    bonusXp: {
      title: 'Скільки бонусних XP',
      body:
        'Виплачуються один раз, коли весь етап або ціль виконано, понад їхні задачі. Добре значення — близько чверті всього, що всередині: ' +
        'задачі на 80, бонус 20; етапи на 600, бонус 150.',
    },
  },
  ro: {
    taskType: {
      title: 'Unică, recurentă, serie',
      body:
        'O sarcină unică se face o dată. Una recurentă revine după un ritm: fiecare finalizare o creează pe următoarea și nu mișcă niciodată un obiectiv. ' +
        'O serie se bifează până se atinge un număr: fiecare bifare aduce puțin, iar finalul aduce restul.',
    },
    difficulty: {
      title: 'Ce înseamnă dificultatea',
      body:
        'Dificultatea arată cât ți se opune ție sarcina, nu cât de grea e în general. Ea stabilește XP-ul și cât de mult mișcă sarcina etapa. ' +
        'Cele mai multe sarcini sunt ușoare sau medii; cele epice sunt rare.',
    },
    escrow: {
      title: 'Păstrează XP până se închide etapa',
      body:
        'O sarcină dintr-o etapă plătește o parte din XP imediat și păstrează restul până la finalul etapei. Dacă oprești opțiunea, tot ce e păstrat se plătește.',
    },
    quests: {
      title: 'Misiuni',
      body:
        'Ținte mici pentru ziua de azi, reînnoite în fiecare dimineață la începutul zilei. O misiune îndeplinită se colectează cu o atingere pentru XP și monede bonus; ' +
        'una necolectată expiră odată cu ziua.',
    },
    loadNorm: {
      title: 'Norma zilnică de încărcare',
      body:
        `Cât de multă greutate de sarcini cuprinde o zi obișnuită, în puncte de dificultate: ${points('ro')}. ` +
        'Planul zilei se compară cu ea, iar misiunile se ajustează după ea.',
    },
    bonusXp: {
      title: 'Cât XP bonus',
      body:
        'Se plătește o singură dată, când toată etapa sau tot obiectivul e gata, pe lângă sarcinile lor. Un sfert din tot ce e înăuntru e o valoare bună: ' +
        'sarcini de 80, bonus 20; etape de 600, bonus 150.',
    },
  },
  de: {
    taskType: {
      title: 'Einmalig, wiederkehrend, Serie',
      body:
        'Eine einmalige Aufgabe wird einmal erledigt. Eine wiederkehrende kommt in einem Rhythmus zurück: Jedes Erledigen erzeugt die nächste, und sie bringt nie ein Ziel voran. ' +
        'Eine Serie wird abgehakt, bis eine Anzahl erreicht ist: Jedes Abhaken bringt ein wenig, der Abschluss den Rest.',
    },
    difficulty: {
      title: 'Was Schwierigkeit bedeutet',
      body:
        'Schwierigkeit ist, wie sehr sich die Aufgabe dir widersetzt, nicht wie schwer sie allgemein ist. Sie bestimmt die XP und wie weit die Aufgabe ihre Etappe voranbringt. ' +
        'Die meisten Aufgaben sind leicht oder mittel; episch ist selten.',
    },
    escrow: {
      title: 'XP bis zum Abschluss der Etappe zurückhalten',
      body:
        'Eine Aufgabe in einer Etappe zahlt einen Teil ihrer XP sofort und hält den Rest zurück, bis die Etappe fertig ist. Schaltest du die Option aus, wird alles Zurückgehaltene ausgezahlt.',
    },
    quests: {
      title: 'Quests',
      body:
        'Kleine Ziele für den Tag, jeden Morgen zum Tagesbeginn erneuert. Eine erfüllte Quest wird mit einem Tippen für Bonus-XP und Münzen eingesammelt; ' +
        'eine nicht eingesammelte verfällt mit dem Tag.',
    },
    loadNorm: {
      title: 'Tägliche Belastungsnorm',
      body:
        `Wie viel Aufgabengewicht ein gewöhnlicher Tag trägt, in Schwierigkeitspunkten: ${points('de')}. ` +
        'Der Tagesplan vergleicht sich damit, und die Quests richten sich danach.',
    },
    bonusXp: {
      title: 'Wie viel Bonus-XP',
      body:
        'Wird einmal gezahlt, wenn die ganze Etappe oder das ganze Ziel erledigt ist, zusätzlich zu den Aufgaben. Etwa ein Viertel von allem darin ist ein guter Wert: ' +
        'Aufgaben für 80, Bonus 20; Etappen für 600, Bonus 150.',
    },
  },
  fr: {
    taskType: {
      title: 'Unique, récurrente, série',
      body:
        'Une tâche unique se fait une fois. Une tâche récurrente revient selon un rythme : chaque réalisation crée la suivante, et elle ne fait jamais avancer un objectif. ' +
        'Une série se pointe jusqu’à atteindre un nombre : chaque pointage rapporte un peu, et la fin rapporte le reste.',
    },
    difficulty: {
      title: 'Ce que signifie la difficulté',
      body:
        'La difficulté, c’est à quel point la tâche vous résiste, à vous, pas sa difficulté en général. Elle fixe les XP et à quel point la tâche fait avancer son étape. ' +
        'La plupart des tâches sont faciles ou moyennes ; épique est rare.',
    },
    escrow: {
      title: 'Retenir les XP jusqu’à la clôture de l’étape',
      body:
        'Une tâche d’une étape verse une partie de ses XP tout de suite et retient le reste jusqu’à la fin de l’étape. Désactiver l’option verse tout ce qui est retenu.',
    },
    quests: {
      title: 'Quêtes',
      body:
        'De petits objectifs pour la journée, renouvelés chaque matin au début de la journée. Une quête remplie se récupère d’un toucher pour ses XP et pièces bonus ; ' +
        'une quête non récupérée expire avec la journée.',
    },
    loadNorm: {
      title: 'Norme de charge quotidienne',
      body:
        `Le poids de tâches que contient une journée ordinaire, en points de difficulté : ${points('fr')}. ` +
        'Le plan du jour s’y compare, et les quêtes s’y ajustent.',
    },
    bonusXp: {
      title: 'Combien de XP bonus',
      body:
        'Versés une fois, quand toute l’étape ou tout l’objectif est terminé, en plus de leurs tâches. Environ un quart de tout ce qu’il contient est une bonne valeur : ' +
        'tâches à 80, bonus 20 ; étapes à 600, bonus 150.',
    },
  },
  es: {
    taskType: {
      title: 'Única, recurrente, racha',
      body:
        'Una tarea única se hace una vez. Una recurrente vuelve con un ritmo: cada vez que se completa crea la siguiente, y nunca mueve un objetivo. ' +
        'Una racha se marca hasta llegar a un número: cada marca da un poco y el final da el resto.',
    },
    difficulty: {
      title: 'Qué significa la dificultad',
      body:
        'La dificultad es cuánto se te resiste la tarea a ti, no lo difícil que sea en general. Fija los XP y cuánto avanza la tarea su etapa. ' +
        'La mayoría de las tareas son fáciles o medias; las épicas son raras.',
    },
    escrow: {
      title: 'Retener XP hasta cerrar la etapa',
      body:
        'Una tarea dentro de una etapa paga parte de sus XP al momento y retiene el resto hasta que la etapa termina. Al desactivar la opción se paga todo lo retenido.',
    },
    quests: {
      title: 'Misiones',
      body:
        'Pequeños objetivos del día, renovados cada mañana al empezar el día. Una misión cumplida se recoge con un toque por sus XP y monedas extra; ' +
        'una misión sin recoger caduca con el día.',
    },
    loadNorm: {
      title: 'Norma diaria de carga',
      body:
        `Cuánto peso de tareas cabe en un día normal, en puntos de dificultad: ${points('es')}. ` +
        'El plan del día se compara con ella y las misiones se ajustan a ella.',
    },
    bonusXp: {
      title: 'Cuántos XP de bonificación',
      body:
        'Se pagan una vez, cuando toda la etapa o todo el objetivo está hecho, además de sus tareas. Una cuarta parte de todo lo que hay dentro es un buen valor: ' +
        'tareas por 80, bonificación 20; etapas por 600, bonificación 150.',
    },
  },
};

registerHelpTopics(HELP);
