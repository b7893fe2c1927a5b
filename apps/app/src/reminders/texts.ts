// Reminder texts. The pick lists are chosen by index from a hash of a seed, so every locale keeps
// six entries in the same order, with the same placeholders.
import type { PluralForms } from '@/rules/plural';
import type { LocaleTable } from '@/rules/types';

export interface PlannerTexts {
  /** {minutes}, {title} */
  leadTitle: string;
  /** {time}; Spanish builds its own sentence around the time */
  leadBody: string;
  startBody: string;
  /** {title} */
  dueTomorrow: string;
  /** {title} */
  dueToday: string;
  deadlineBody: { task: string; stage: string; goal: string };
  streakTitle: string;
  blockLabel: { task: string; habit: string; rest: string; free: string };
}

export const PLANNER_TEXTS: LocaleTable<PlannerTexts> = {
  en: {
    leadTitle: 'In {minutes} min: {title}', leadBody: 'Starts at {time}', startBody: 'Time to start',
    dueTomorrow: 'Due tomorrow: {title}', dueToday: 'Due today: {title}',
    deadlineBody: { task: 'Task deadline', stage: 'Stage deadline', goal: 'Goal deadline' },
    streakTitle: 'Not checked in yet', blockLabel: { task: 'Task', habit: 'Habit', rest: 'Rest', free: 'Free time' },
  },
  ru: {
    leadTitle: 'Через {minutes} мин: {title}', leadBody: 'Начало в {time}', startBody: 'Пора начинать',
    dueTomorrow: 'Срок завтра: {title}', dueToday: 'Срок сегодня: {title}',
    deadlineBody: { task: 'Срок задачи', stage: 'Срок этапа', goal: 'Срок цели' },
    streakTitle: 'Ещё не отмечено', blockLabel: { task: 'Задача', habit: 'Привычка', rest: 'Отдых', free: 'Свободное время' },
  },
  uk: {
    leadTitle: 'За {minutes} хв: {title}', leadBody: 'Початок о {time}', startBody: 'Час починати',
    dueTomorrow: 'Термін завтра: {title}', dueToday: 'Термін сьогодні: {title}',
    deadlineBody: { task: 'Термін завдання', stage: 'Термін етапу', goal: 'Термін цілі' },
    streakTitle: 'Ще не відмічено', blockLabel: { task: 'Завдання', habit: 'Звичка', rest: 'Відпочинок', free: 'Вільний час' },
  },
  ro: {
    leadTitle: 'În {minutes} min: {title}', leadBody: 'Începe la {time}', startBody: 'E timpul să începi',
    dueTomorrow: 'Termen mâine: {title}', dueToday: 'Termen azi: {title}',
    deadlineBody: { task: 'Termenul sarcinii', stage: 'Termenul etapei', goal: 'Termenul obiectivului' },
    streakTitle: 'Încă nebifat', blockLabel: { task: 'Sarcină', habit: 'Obicei', rest: 'Odihnă', free: 'Timp liber' },
  },
  de: {
    leadTitle: 'In {minutes} Min.: {title}', leadBody: 'Beginnt um {time}', startBody: 'Zeit anzufangen',
    dueTomorrow: 'Morgen fällig: {title}', dueToday: 'Heute fällig: {title}',
    deadlineBody: { task: 'Frist der Aufgabe', stage: 'Frist der Etappe', goal: 'Frist des Ziels' },
    streakTitle: 'Noch nicht abgehakt', blockLabel: { task: 'Aufgabe', habit: 'Gewohnheit', rest: 'Pause', free: 'Freie Zeit' },
  },
  fr: {
    leadTitle: 'Dans {minutes} min : {title}', leadBody: 'Commence à {time}', startBody: "C'est l'heure de commencer",
    dueTomorrow: 'Échéance demain : {title}', dueToday: "Échéance aujourd'hui : {title}",
    deadlineBody: { task: 'Échéance de la tâche', stage: "Échéance de l'étape", goal: "Échéance de l'objectif" },
    streakTitle: 'Pas encore coché', blockLabel: { task: 'Tâche', habit: 'Habitude', rest: 'Repos', free: 'Temps libre' },
  },
  es: {
    leadTitle: 'En {minutes} min: {title}', leadBody: 'Empieza {time}', startBody: 'Hora de empezar',
    dueTomorrow: 'Vence mañana: {title}', dueToday: 'Vence hoy: {title}',
    deadlineBody: { task: 'Plazo de la tarea', stage: 'Plazo de la etapa', goal: 'Plazo del objetivo' },
    streakTitle: 'Aún sin marcar', blockLabel: { task: 'Tarea', habit: 'Hábito', rest: 'Descanso', free: 'Tiempo libre' },
  },
};

export const TASK_NOUNS: PluralForms = {
  en: ['task', 'tasks'], ru: ['задача', 'задачи', 'задач'], uk: ['завдання', 'завдання', 'завдань'],
  ro: ['sarcină', 'sarcini'], de: ['Aufgabe', 'Aufgaben'], fr: ['tâche', 'tâches'], es: ['tarea', 'tareas'],
};

export const HABIT_NOUNS: PluralForms = {
  en: ['habit', 'habits'], ru: ['привычка', 'привычки', 'привычек'], uk: ['звичка', 'звички', 'звичок'],
  ro: ['obicei', 'obiceiuri'], de: ['Gewohnheit', 'Gewohnheiten'], fr: ['habitude', 'habitudes'], es: ['hábito', 'hábitos'],
};

export type Pair = readonly [title: string, body: string];

export const MORNING_TITLES: LocaleTable<readonly string[]> = {
  en: ['Plan for the day', 'Today at a glance', 'Good morning, here is today', 'Your day ahead', 'What today holds', "Today's lineup"],
  ru: ['План на день', 'Сегодня коротко', 'Доброе утро, вот ваш день', 'Ваш день впереди', 'Что ждёт сегодня', 'Дела на сегодня'],
  uk: ['План на день', 'Сьогодні коротко', 'Доброго ранку, ось ваш день', 'Ваш день попереду', 'Що чекає сьогодні', 'Справи на сьогодні'],
  ro: ['Planul zilei', 'Ziua de azi pe scurt', 'Bună dimineața, iată ziua de azi', 'Ziua care te așteaptă', 'Ce aduce ziua de azi', 'Lista de azi'],
  de: ['Plan für den Tag', 'Heute auf einen Blick', 'Guten Morgen, das ist heute dran', 'Dein Tag', 'Was heute ansteht', 'Heute auf dem Plan'],
  fr: ['Le plan du jour', "Aujourd'hui en bref", "Bonjour, voici votre journée", 'Votre journée', "Ce qui vous attend aujourd'hui", 'Le programme du jour'],
  es: ['Plan del día', 'Hoy de un vistazo', 'Buenos días, esto es hoy', 'Tu día', 'Lo que trae hoy', 'Lo de hoy'],
};

export const MORNING_EMPTY: LocaleTable<readonly Pair[]> = {
  en: [
    ['A fresh day', 'Nothing planned yet. Take a minute to plan it?'],
    ['Good morning', 'Today is still open. Pick what matters in tallowind.'],
    ['Plan your day', 'Your list is empty. Add a task or two to get going.'],
    ['New day, clean slate', 'Open tallowind and decide what today is for.'],
    ['Start with a small plan', 'Even one task makes the day easier to begin.'],
    ['Morning check-in', 'Nothing on the list yet. Want to set the day up?'],
  ],
  ru: [
    ['Новый день', 'Пока ничего не запланировано. Найдёте минуту на план?'],
    ['Доброе утро', 'День ещё свободен. Выберите главное в tallowind.'],
    ['Спланируйте день', 'Список пуст. Добавьте пару задач для начала.'],
    ['Новый день, чистый лист', 'Откройте tallowind и решите, чему посвятить день.'],
    ['Начните с малого плана', 'Даже одна задача помогает начать день.'],
    ['Утренняя проверка', 'В списке пока пусто. Настроим день?'],
  ],
  uk: [
    ['Новий день', 'Поки нічого не заплановано. Знайдете хвилину на план?'],
    ['Доброго ранку', 'День ще вільний. Оберіть головне в tallowind.'],
    ['Сплануйте день', 'Список порожній. Додайте кілька завдань для початку.'],
    ['Новий день, чистий аркуш', 'Відкрийте tallowind і вирішіть, чому присвятити день.'],
    ['Почніть із малого плану', 'Навіть одне завдання допомагає почати день.'],
    ['Ранкова перевірка', 'У списку поки порожньо. Налаштуємо день?'],
  ],
  ro: [
    ['O zi nouă', 'Nimic planificat încă. Ai un minut pentru un plan?'],
    ['Bună dimineața', 'Ziua e încă liberă. Alege ce contează în tallowind.'],
    ['Planifică-ți ziua', 'Lista e goală. Adaugă o sarcină sau două ca să începi.'],
    ['Zi nouă, pagină albă', 'Deschide tallowind și hotărăște pentru ce e ziua de azi.'],
    ['Începe cu un plan mic', 'Chiar și o singură sarcină face ziua mai ușor de început.'],
    ['Verificarea de dimineață', 'Nimic pe listă încă. Pregătim ziua?'],
  ],
  de: [
    ['Ein neuer Tag', 'Noch nichts geplant. Nimmst du dir eine Minute dafür?'],
    ['Guten Morgen', 'Der Tag ist noch offen. Wähle in tallowind, was zählt.'],
    ['Plane deinen Tag', 'Deine Liste ist leer. Füge ein, zwei Aufgaben hinzu.'],
    ['Neuer Tag, leeres Blatt', 'Öffne tallowind und entscheide, wofür heute da ist.'],
    ['Fang klein an', 'Schon eine Aufgabe macht den Start leichter.'],
    ['Morgendlicher Check', 'Noch nichts auf der Liste. Willst du den Tag einrichten?'],
  ],
  fr: [
    ['Une nouvelle journée', 'Rien de prévu pour le moment. Une minute pour planifier ?'],
    ['Bonjour', "La journée est encore libre. Choisissez l'essentiel dans tallowind."],
    ['Planifiez votre journée', 'Votre liste est vide. Ajoutez une tâche ou deux pour démarrer.'],
    ['Nouvelle journée, page blanche', "Ouvrez tallowind et décidez à quoi servira aujourd'hui."],
    ['Commencez par un petit plan', 'Une seule tâche suffit pour bien lancer la journée.'],
    ['Point du matin', 'Rien sur la liste pour le moment. On prépare la journée ?'],
  ],
  es: [
    ['Un día nuevo', 'Aún no hay nada planeado. ¿Te tomas un minuto para planearlo?'],
    ['Buenos días', 'El día sigue libre. Elige lo importante en tallowind.'],
    ['Planea tu día', 'Tu lista está vacía. Añade una o dos tareas para empezar.'],
    ['Día nuevo, hoja en blanco', 'Abre tallowind y decide para qué es hoy.'],
    ['Empieza con un plan pequeño', 'Con una sola tarea el día cuesta menos empezar.'],
    ['Repaso de la mañana', 'Aún no hay nada en la lista. ¿Preparamos el día?'],
  ],
};

export const EVENING_NOTHING: LocaleTable<readonly Pair[]> = {
  en: [
    ['How did the day go?', 'Mark what you did today, even the small things.'],
    ['Evening check-in', 'Open tallowind and note what got done.'],
    ['Wrap up the day', "A minute to record today's wins, big or small."],
    ['Before you wind down', 'Tick off whatever you managed today.'],
    ['End of the day', 'Add or mark what you did, so it counts.'],
    ['Quick look back', 'What did you get done today? Log it while it is fresh.'],
  ],
  ru: [
    ['Как прошёл день?', 'Отметьте, что сделали сегодня, даже мелочи.'],
    ['Вечерняя проверка', 'Откройте tallowind и отметьте сделанное.'],
    ['Подведите итог дня', 'Минута, чтобы записать сегодняшние успехи.'],
    ['Перед отдыхом', 'Отметьте всё, что удалось сегодня.'],
    ['Конец дня', 'Добавьте или отметьте сделанное, чтобы оно засчиталось.'],
    ['Короткий взгляд назад', 'Что удалось сегодня? Запишите, пока помните.'],
  ],
  uk: [
    ['Як минув день?', 'Відмітьте, що зробили сьогодні, навіть дрібниці.'],
    ['Вечірня перевірка', 'Відкрийте tallowind і відмітьте зроблене.'],
    ['Підсумуйте день', 'Хвилина, щоб записати сьогоднішні успіхи.'],
    ['Перед відпочинком', 'Відмітьте все, що вдалося сьогодні.'],
    ['Кінець дня', 'Додайте або відмітьте зроблене, щоб воно зарахувалося.'],
    ['Короткий погляд назад', 'Що вдалося сьогодні? Запишіть, поки пам’ятаєте.'],
  ],
  ro: [
    ['Cum a fost ziua?', 'Bifează ce ai făcut azi, chiar și lucrurile mici.'],
    ['Verificarea de seară', 'Deschide tallowind și notează ce ai terminat.'],
    ['Încheie ziua', 'Un minut pentru reușitele de azi, mari sau mici.'],
    ['Înainte de odihnă', 'Bifează tot ce ai reușit azi.'],
    ['Sfârșitul zilei', 'Adaugă sau bifează ce ai făcut, ca să conteze.'],
    ['O privire înapoi', 'Ce ai reușit azi? Notează cât e proaspăt.'],
  ],
  de: [
    ['Wie war dein Tag?', 'Hak ab, was du heute geschafft hast, auch Kleinigkeiten.'],
    ['Abendlicher Check', 'Öffne tallowind und halte fest, was erledigt ist.'],
    ['Schließ den Tag ab', 'Eine Minute für die Erfolge von heute, große wie kleine.'],
    ['Bevor du abschaltest', 'Hak ab, was du heute geschafft hast.'],
    ['Feierabend', 'Trag ein oder hak ab, was du getan hast, damit es zählt.'],
    ['Kurzer Rückblick', 'Was hast du heute geschafft? Halte es fest, solange es frisch ist.'],
  ],
  fr: [
    ["Comment s'est passée la journée ?", "Cochez ce que vous avez fait aujourd'hui, même les petites choses."],
    ['Point du soir', 'Ouvrez tallowind et notez ce qui est fait.'],
    ['Terminez la journée', "Une minute pour noter les réussites d'aujourd'hui, grandes ou petites."],
    ['Avant de décompresser', "Cochez tout ce que vous avez réussi aujourd'hui."],
    ['Fin de journée', 'Ajoutez ou cochez ce que vous avez fait, pour que ça compte.'],
    ['Petit retour en arrière', "Qu'avez-vous fait aujourd'hui ? Notez-le tant que c'est frais."],
  ],
  es: [
    ['¿Qué tal el día?', 'Marca lo que hiciste hoy, incluso lo pequeño.'],
    ['Repaso de la tarde', 'Abre tallowind y anota lo que terminaste.'],
    ['Cierra el día', 'Un minuto para anotar los logros de hoy, grandes o pequeños.'],
    ['Antes de descansar', 'Marca todo lo que lograste hoy.'],
    ['Fin del día', 'Añade o marca lo que hiciste para que cuente.'],
    ['Mirada rápida atrás', '¿Qué terminaste hoy? Anótalo mientras lo recuerdas.'],
  ],
};

export const EVENING_DONE: LocaleTable<readonly Pair[]> = {
  en: [
    ['Nice work today', 'Done today: {s}. Anything else to mark?'],
    ['Day in review', 'Today: {s}. Take a moment to check the rest.'],
    ['Good progress', 'Done so far: {s}. Anything to add?'],
    ['Evening check-in', 'Logged today: {s}. Add what is missing.'],
    ['That counts', "Today's tally: {s}. Open tallowind to wrap up."],
    ['Well done', '{s} done today. Review the day before you rest.'],
  ],
  ru: [
    ['Хорошая работа', 'Сделано сегодня: {s}. Отметить что-то ещё?'],
    ['Итоги дня', 'Сегодня: {s}. Загляните, что осталось.'],
    ['Хороший прогресс', 'Уже сделано: {s}. Есть что добавить?'],
    ['Вечерняя проверка', 'Отмечено сегодня: {s}. Добавьте недостающее.'],
    ['Это засчитано', 'Итог дня: {s}. Откройте tallowind, чтобы завершить.'],
    ['Отлично', 'Сегодня сделано: {s}. Подведите итог перед отдыхом.'],
  ],
  uk: [
    ['Гарна робота', 'Зроблено сьогодні: {s}. Відмітити ще щось?'],
    ['Підсумки дня', 'Сьогодні: {s}. Погляньте, що лишилося.'],
    ['Гарний поступ', 'Уже зроблено: {s}. Є що додати?'],
    ['Вечірня перевірка', 'Відмічено сьогодні: {s}. Додайте те, чого бракує.'],
    ['Це зараховано', 'Підсумок дня: {s}. Відкрийте tallowind, щоб завершити.'],
    ['Чудово', 'Сьогодні зроблено: {s}. Підсумуйте день перед відпочинком.'],
  ],
  ro: [
    ['Bravo pentru azi', 'Făcut azi: {s}. Mai ai ceva de bifat?'],
    ['Ziua pe scurt', 'Azi: {s}. Aruncă o privire la rest.'],
    ['Progres frumos', 'Făcut până acum: {s}. Mai adaugi ceva?'],
    ['Verificarea de seară', 'Notat azi: {s}. Adaugă ce lipsește.'],
    ['Asta contează', 'Bilanțul zilei: {s}. Deschide tallowind ca să închei.'],
    ['Foarte bine', 'Azi ai terminat: {s}. Revezi ziua înainte de odihnă.'],
  ],
  de: [
    ['Gute Arbeit heute', 'Heute erledigt: {s}. Noch etwas abzuhaken?'],
    ['Tagesrückblick', 'Heute: {s}. Wirf einen Blick auf den Rest.'],
    ['Guter Fortschritt', 'Bisher erledigt: {s}. Noch etwas hinzuzufügen?'],
    ['Abendlicher Check', 'Heute eingetragen: {s}. Ergänze, was fehlt.'],
    ['Das zählt', 'Bilanz des Tages: {s}. Öffne tallowind zum Abschluss.'],
    ['Gut gemacht', 'Heute erledigt: {s}. Lass den Tag Revue passieren, bevor du ruhst.'],
  ],
  fr: [
    ["Beau travail aujourd'hui", "Fait aujourd'hui : {s}. Autre chose à cocher ?"],
    ['Bilan de la journée', "Aujourd'hui : {s}. Jetez un œil au reste."],
    ['Bons progrès', 'Déjà fait : {s}. Quelque chose à ajouter ?'],
    ['Point du soir', "Noté aujourd'hui : {s}. Ajoutez ce qui manque."],
    ['Ça compte', 'Bilan du jour : {s}. Ouvrez tallowind pour terminer.'],
    ['Bravo', "Fait aujourd'hui : {s}. Faites le point avant de vous reposer."],
  ],
  es: [
    ['Buen trabajo hoy', 'Hecho hoy: {s}. ¿Algo más que marcar?'],
    ['Resumen del día', 'Hoy: {s}. Echa un vistazo a lo que queda.'],
    ['Buen avance', 'Hecho hasta ahora: {s}. ¿Algo que añadir?'],
    ['Repaso de la tarde', 'Anotado hoy: {s}. Añade lo que falta.'],
    ['Eso cuenta', 'Balance de hoy: {s}. Abre tallowind para cerrar el día.'],
    ['Bien hecho', 'Hecho hoy: {s}. Repasa el día antes de descansar.'],
  ],
};

export const EVENING_FUTURE: LocaleTable<readonly Pair[]> = {
  en: [
    ['How did the day go?', 'Take a minute to review your day in tallowind.'],
    ['Evening check-in', 'Mark what you did and plan tomorrow.'],
    ['Wrap up the day', 'Look back at today: what got done?'],
    ['Before you wind down', 'A quick review keeps tomorrow light.'],
    ['End of the day', 'Note your wins, however small.'],
    ['Quick look back', 'See what today added up to.'],
  ],
  ru: [
    ['Как прошёл день?', 'Найдите минуту, чтобы подвести итог дня в tallowind.'],
    ['Вечерняя проверка', 'Отметьте сделанное и спланируйте завтра.'],
    ['Подведите итог дня', 'Оглянитесь на день: что удалось?'],
    ['Перед отдыхом', 'Короткий обзор облегчит завтрашний день.'],
    ['Конец дня', 'Отметьте свои успехи, даже небольшие.'],
    ['Короткий взгляд назад', 'Посмотрите, что принёс этот день.'],
  ],
  uk: [
    ['Як минув день?', 'Знайдіть хвилину, щоб підсумувати день у tallowind.'],
    ['Вечірня перевірка', 'Відмітьте зроблене й сплануйте завтра.'],
    ['Підсумуйте день', 'Озирніться на день: що вдалося?'],
    ['Перед відпочинком', 'Короткий огляд полегшить завтрашній день.'],
    ['Кінець дня', 'Відмітьте свої успіхи, навіть невеликі.'],
    ['Короткий погляд назад', 'Погляньте, що приніс цей день.'],
  ],
  ro: [
    ['Cum a fost ziua?', 'Ia un minut să-ți revezi ziua în tallowind.'],
    ['Verificarea de seară', 'Bifează ce ai făcut și planifică ziua de mâine.'],
    ['Încheie ziua', 'Privește înapoi la ziua de azi: ce ai terminat?'],
    ['Înainte de odihnă', 'O trecere rapidă în revistă face ziua de mâine mai ușoară.'],
    ['Sfârșitul zilei', 'Notează-ți reușitele, oricât de mici.'],
    ['O privire înapoi', 'Vezi ce a adus ziua de azi.'],
  ],
  de: [
    ['Wie war dein Tag?', 'Nimm dir eine Minute für deinen Tag in tallowind.'],
    ['Abendlicher Check', 'Hak ab, was du getan hast, und plane morgen.'],
    ['Schließ den Tag ab', 'Blick zurück auf heute: Was ist erledigt?'],
    ['Bevor du abschaltest', 'Ein kurzer Rückblick macht den morgigen Tag leichter.'],
    ['Feierabend', 'Halte deine Erfolge fest, auch die kleinen.'],
    ['Kurzer Rückblick', 'Sieh dir an, was der Tag gebracht hat.'],
  ],
  fr: [
    ["Comment s'est passée la journée ?", 'Prenez une minute pour faire le point dans tallowind.'],
    ['Point du soir', 'Cochez ce que vous avez fait et préparez demain.'],
    ['Terminez la journée', "Repensez à aujourd'hui : qu'est-ce qui est fait ?"],
    ['Avant de décompresser', 'Un petit bilan allège la journée de demain.'],
    ['Fin de journée', 'Notez vos réussites, même petites.'],
    ['Petit retour en arrière', "Voyez ce qu'a donné la journée."],
  ],
  es: [
    ['¿Qué tal el día?', 'Tómate un minuto para repasar tu día en tallowind.'],
    ['Repaso de la tarde', 'Marca lo que hiciste y planea mañana.'],
    ['Cierra el día', 'Mira atrás: ¿qué terminaste hoy?'],
    ['Antes de descansar', 'Un repaso rápido aligera el día de mañana.'],
    ['Fin del día', 'Anota tus logros, por pequeños que sean.'],
    ['Mirada rápida atrás', 'Mira lo que dio de sí el día.'],
  ],
};

export const COMEBACK: LocaleTable<readonly Pair[]> = {
  en: [
    ['Your goals are waiting', 'Pop in for a minute and pick one small step.'],
    ['We kept your place', 'Open tallowind whenever you are ready.'],
    ['A small step counts', 'Check in today, even for a minute.'],
    ['Ready when you are', 'Your plan and streaks are right where you left them.'],
    ['Quick check-in?', 'One task or one habit is enough to get going again.'],
    ['Pick up where you left off', 'Open tallowind and see what is next.'],
  ],
  ru: [
    ['Ваши цели ждут', 'Загляните на минуту и выберите один маленький шаг.'],
    ['Всё на своих местах', 'Откройте tallowind, когда будете готовы.'],
    ['Маленький шаг важен', 'Загляните сегодня, хотя бы на минуту.'],
    ['Ждём, когда будете готовы', 'План и серии там же, где вы их оставили.'],
    ['Быстрая проверка?', 'Одной задачи или привычки хватит, чтобы снова начать.'],
    ['Продолжите с того же места', 'Откройте tallowind и посмотрите, что дальше.'],
  ],
  uk: [
    ['Ваші цілі чекають', 'Загляньте на хвилину й оберіть один маленький крок.'],
    ['Усе на своїх місцях', 'Відкрийте tallowind, коли будете готові.'],
    ['Маленький крок важливий', 'Загляньте сьогодні, хоча б на хвилину.'],
    ['Чекаємо, коли будете готові', 'План і серії там, де ви їх залишили.'],
    ['Швидка перевірка?', 'Одного завдання чи звички досить, щоб знову почати.'],
    ['Продовжте з того ж місця', 'Відкрийте tallowind і подивіться, що далі.'],
  ],
  ro: [
    ['Obiectivele te așteaptă', 'Intră un minut și alege un pas mic.'],
    ['Ți-am păstrat locul', 'Deschide tallowind când ești gata.'],
    ['Un pas mic contează', 'Fă o verificare azi, fie și pentru un minut.'],
    ['Când ești gata', 'Planul și seriile tale sunt exact unde le-ai lăsat.'],
    ['O verificare rapidă?', 'O sarcină sau un obicei ajung ca să pornești din nou.'],
    ['Continuă de unde ai rămas', 'Deschide tallowind și vezi ce urmează.'],
  ],
  de: [
    ['Deine Ziele warten', 'Schau kurz vorbei und wähle einen kleinen Schritt.'],
    ['Alles ist noch da', 'Öffne tallowind, wann immer du bereit bist.'],
    ['Ein kleiner Schritt zählt', 'Schau heute rein, auch nur für eine Minute.'],
    ['Bereit, wenn du es bist', 'Dein Plan und deine Serien sind genau da, wo du sie gelassen hast.'],
    ['Kurzer Check?', 'Eine Aufgabe oder eine Gewohnheit reicht für den Neustart.'],
    ['Mach weiter, wo du warst', 'Öffne tallowind und sieh, was als Nächstes kommt.'],
  ],
  fr: [
    ['Vos objectifs vous attendent', 'Passez une minute et choisissez un petit pas.'],
    ['Tout est resté en place', 'Ouvrez tallowind quand vous êtes prêt.'],
    ['Un petit pas compte', "Passez aujourd'hui, même une minute."],
    ['Quand vous voulez', 'Votre plan et vos séries sont là où vous les avez laissés.'],
    ['Un petit point ?', 'Une tâche ou une habitude suffit pour repartir.'],
    ['Reprenez où vous en étiez', 'Ouvrez tallowind et voyez la suite.'],
  ],
  es: [
    ['Tus objetivos te esperan', 'Entra un minuto y elige un paso pequeño.'],
    ['Todo sigue en su sitio', 'Abre tallowind cuando estés listo.'],
    ['Un paso pequeño cuenta', 'Entra hoy, aunque sea un minuto.'],
    ['Cuando quieras', 'Tu plan y tus rachas siguen donde los dejaste.'],
    ['¿Un repaso rápido?', 'Una tarea o un hábito bastan para volver a empezar.'],
    ['Sigue donde lo dejaste', 'Abre tallowind y mira qué sigue.'],
  ],
};

export const FINISH_STAGE: LocaleTable<readonly Pair[]> = {
  en: [
    ['Almost there', 'Stage "{t}" is {p}% done. A little push finishes it.'],
    ['The finish line is close', '"{t}" is at {p}%. Close it out today?'],
    ['Last stretch', 'Stage "{t}": {p}% done. A couple of steps left.'],
    ['Do not stop now', '"{t}" is {p}% done. This is the moment to finish it.'],
    ['So close', 'Only a bit of stage "{t}" is left: {p}% is behind you.'],
    ['One more push', 'Stage "{t}" stands at {p}%. Wrap it up and move on.'],
  ],
  ru: [
    ['Почти у цели', 'Этап «{t}» выполнен на {p}%. Ещё немного, и готово.'],
    ['Финиш близко', '«{t}» на {p}%. Завершите сегодня?'],
    ['Последний рывок', 'Этап «{t}»: {p}%. Осталась пара шагов.'],
    ['Не останавливайтесь', '«{t}» выполнен на {p}%. Самое время закончить.'],
    ['Совсем близко', 'От этапа «{t}» осталось немного: {p}% позади.'],
    ['Ещё одно усилие', 'Этап «{t}» на {p}%. Завершите и двигайтесь дальше.'],
  ],
  uk: [
    ['Майже на місці', 'Етап «{t}» виконано на {p}%. Ще трохи, і готово.'],
    ['Фініш близько', '«{t}» на {p}%. Завершите сьогодні?'],
    ['Останній ривок', 'Етап «{t}»: {p}%. Лишилося кілька кроків.'],
    ['Не зупиняйтеся', '«{t}» виконано на {p}%. Саме час закінчити.'],
    ['Зовсім близько', 'Від етапу «{t}» лишилося трохи: {p}% позаду.'],
    ['Ще одне зусилля', 'Етап «{t}» на {p}%. Завершіть і рухайтеся далі.'],
  ],
  ro: [
    ['Aproape gata', 'Etapa „{t}” e gata în proporție de {p}%. Încă puțin și ai terminat.'],
    ['Linia de sosire e aproape', '„{t}” e la {p}%. O închei azi?'],
    ['Ultima porțiune', 'Etapa „{t}”: {p}% gata. Mai sunt câțiva pași.'],
    ['Nu te opri acum', '„{t}” e gata în proporție de {p}%. Acum e momentul s-o termini.'],
    ['Atât de aproape', 'A mai rămas puțin din etapa „{t}”: {p}% e în urmă.'],
    ['Încă un efort', 'Etapa „{t}” e la {p}%. Încheie-o și mergi mai departe.'],
  ],
  de: [
    ['Fast geschafft', 'Etappe „{t}“ ist zu {p}% erledigt. Ein kleiner Schub, und sie ist fertig.'],
    ['Das Ziel ist nah', '„{t}“ steht bei {p}%. Heute abschließen?'],
    ['Endspurt', 'Etappe „{t}“: {p}% erledigt. Nur noch ein paar Schritte.'],
    ['Jetzt nicht aufhören', '„{t}“ ist zu {p}% erledigt. Jetzt ist der Moment, sie abzuschließen.'],
    ['So nah', 'Von Etappe „{t}“ fehlt nur noch wenig: {p}% hast du hinter dir.'],
    ['Noch ein Schub', 'Etappe „{t}“ steht bei {p}%. Schließ sie ab und mach weiter.'],
  ],
  fr: [
    ['Presque fini', "L'étape « {t} » est faite à {p}%. Un petit effort et c'est fini."],
    ["L'arrivée est proche", "« {t} » est à {p}%. Vous la terminez aujourd'hui ?"],
    ['Dernière ligne droite', "Étape « {t} » : {p}% fait. Plus que quelques pas."],
    ["Ne vous arrêtez pas maintenant", "« {t} » est faite à {p}%. C'est le moment de la finir."],
    ['Si près du but', "Il reste peu de l'étape « {t} » : {p}% est derrière vous."],
    ['Encore un effort', "L'étape « {t} » en est à {p}%. Bouclez-la et passez à la suite."],
  ],
  es: [
    ['Ya casi', 'La etapa «{t}» va al {p}%. Un pequeño empujón y está lista.'],
    ['La meta está cerca', '«{t}» va al {p}%. ¿La cierras hoy?'],
    ['Último tramo', 'Etapa «{t}»: {p}% hecho. Quedan un par de pasos.'],
    ['No pares ahora', '«{t}» va al {p}%. Es el momento de terminarla.'],
    ['Muy cerca', 'Queda poco de la etapa «{t}»: ya llevas el {p}%.'],
    ['Un empujón más', 'La etapa «{t}» va al {p}%. Ciérrala y sigue adelante.'],
  ],
};

export const FINISH_GOAL: LocaleTable<readonly Pair[]> = {
  en: [
    ['Your goal is in reach', 'Goal "{t}" is {p}% done. Finish what you started.'],
    ['Almost at the goal', '"{t}" is at {p}%. A few more steps and it is yours.'],
    ['The last stretch', 'Goal "{t}": {p}% done. Keep going, the end is near.'],
    ['So close to the goal', 'Only a little of "{t}" is left: {p}% is behind you.'],
    ['Finish strong', 'Goal "{t}" stands at {p}%. Today is a good day to close it.'],
    ['Nearly done', '{p}% of "{t}" is behind you. Bring it home.'],
  ],
  ru: [
    ['Цель совсем рядом', 'Цель «{t}» выполнена на {p}%. Доведите начатое до конца.'],
    ['Почти у цели', '«{t}» на {p}%. Ещё несколько шагов, и она ваша.'],
    ['Последний отрезок', 'Цель «{t}»: {p}%. Продолжайте, конец близко.'],
    ['Так близко к цели', 'От «{t}» осталось немного: {p}% позади.'],
    ['Сильный финиш', 'Цель «{t}» на {p}%. Сегодня хороший день, чтобы её закрыть.'],
    ['Почти готово', '{p}% цели «{t}» позади. Доведите до конца.'],
  ],
  uk: [
    ['Ціль зовсім поруч', 'Ціль «{t}» виконано на {p}%. Доведіть розпочате до кінця.'],
    ['Майже біля цілі', '«{t}» на {p}%. Ще кілька кроків, і вона ваша.'],
    ['Останній відрізок', 'Ціль «{t}»: {p}%. Продовжуйте, кінець близько.'],
    ['Так близько до цілі', 'Від «{t}» лишилося трохи: {p}% позаду.'],
    ['Сильний фініш', 'Ціль «{t}» на {p}%. Сьогодні гарний день, щоб її закрити.'],
    ['Майже готово', '{p}% цілі «{t}» позаду. Доведіть до кінця.'],
  ],
  ro: [
    ['Obiectivul e la îndemână', 'Obiectivul „{t}” e gata în proporție de {p}%. Termină ce ai început.'],
    ['Aproape de obiectiv', '„{t}” e la {p}%. Încă câțiva pași și e al tău.'],
    ['Ultima porțiune', 'Obiectivul „{t}”: {p}% gata. Continuă, finalul e aproape.'],
    ['Atât de aproape de obiectiv', 'A mai rămas puțin din „{t}”: {p}% e în urmă.'],
    ['Termină în forță', 'Obiectivul „{t}” e la {p}%. Azi e o zi bună să-l închei.'],
    ['Aproape gata', '{p}% din „{t}” e în urmă. Du-l la capăt.'],
  ],
  de: [
    ['Dein Ziel ist in Reichweite', 'Ziel „{t}“ ist zu {p}% erledigt. Bring zu Ende, was du angefangen hast.'],
    ['Fast am Ziel', '„{t}“ steht bei {p}%. Noch ein paar Schritte, und es gehört dir.'],
    ['Die letzte Etappe', 'Ziel „{t}“: {p}% erledigt. Bleib dran, das Ende ist nah.'],
    ['So nah am Ziel', 'Von „{t}“ fehlt nur noch wenig: {p}% hast du hinter dir.'],
    ['Stark ins Ziel', 'Ziel „{t}“ steht bei {p}%. Heute ist ein guter Tag, es abzuschließen.'],
    ['Fast fertig', '{p}% von „{t}“ hast du hinter dir. Bring es nach Hause.'],
  ],
  fr: [
    ['Votre objectif est à portée', "L'objectif « {t} » est fait à {p}%. Terminez ce que vous avez commencé."],
    ["Presque à l'objectif", "« {t} » est à {p}%. Encore quelques pas et il est à vous."],
    ['La dernière ligne droite', "Objectif « {t} » : {p}% fait. Continuez, la fin est proche."],
    ["Si près de l'objectif", "Il reste peu de « {t} » : {p}% est derrière vous."],
    ['Finissez en beauté', "L'objectif « {t} » en est à {p}%. Aujourd'hui est un bon jour pour le boucler."],
    ['Presque fini', '{p}% de « {t} » est derrière vous. Allez jusqu’au bout.'],
  ],
  es: [
    ['Tu objetivo está al alcance', 'El objetivo «{t}» va al {p}%. Termina lo que empezaste.'],
    ['Casi en la meta', '«{t}» va al {p}%. Unos pasos más y es tuyo.'],
    ['El último tramo', 'Objetivo «{t}»: {p}% hecho. Sigue, el final está cerca.'],
    ['Muy cerca del objetivo', 'Queda poco de «{t}»: ya llevas el {p}%.'],
    ['Termina con fuerza', 'El objetivo «{t}» va al {p}%. Hoy es un buen día para cerrarlo.'],
    ['Casi listo', 'Ya llevas el {p}% de «{t}». Llévalo a la meta.'],
  ],
};
