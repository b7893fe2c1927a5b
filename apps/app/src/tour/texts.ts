// The guided tour's texts in the seven interface languages: section labels, the interface of the bubble,
// the pill and the start dialog, and each step's title and body.
import type { TextTable } from '@/i18n';
import type { TourSection } from './engine';

type StepText = readonly [title: string, body: string];
export type StepCopy = Record<string, StepText>;
export interface TourUi {
  next: string;
  finish: string;
  skipStep: string;
  skipSection: string;
  endTour: string;
  more: string;
  resume: string;
  /** The progress line: section label, a middle dot, the step number and the count. */
  progress: string;
  startTitle: string;
  startBody: string;
  start: string;
  notNow: string;
  settingsRow: string;
  settingsRowDesc: string;
}
export interface TourCopy {
  sections: Record<TourSection, string>;
  ui: TourUi;
  steps: StepCopy;
}

const UI_EN: TourUi = {
  next: 'Next',
  finish: 'Finish',
  skipStep: 'Skip step',
  skipSection: 'Skip section',
  endTour: 'End tour',
  more: 'More options',
  resume: 'Continue tour',
  progress: '{section} · {index}/{total}',
  startTitle: 'A quick tour',
  startBody: 'You will make a few real things on each screen and change them, about five minutes. Untick what you do not need.',
  start: 'Start',
  notNow: 'Not now',
  settingsRow: 'Take the tour',
  settingsRowDesc: 'Walks through each screen again, making and changing things for real',
};

export const COPY_TODAY: TextTable<StepCopy> = {
  en: {
    'today.add': ['Add your first task', 'Type something small you will do today and confirm. It shows up right below.'],
    'today.tick': ['Done? Tick it', 'Tap the circle when the task is done. XP goes to your level, and closed tasks move today\'s quests.'],
    'today.quests': ['Quests reset every day', 'When one fills up, tap it to collect bonus XP and coins. Unclaimed quests lapse with the day.'],
  },
  ru: {
    'today.add': ['Добавьте первую задачу', 'Напишите что-нибудь небольшое, что сделаете сегодня, и подтвердите. Задача появится чуть ниже.'],
    'today.tick': ['Готово? Отметьте', 'Нажмите на кружок, когда задача выполнена. XP идёт в ваш уровень, а закрытые задачи двигают сегодняшние квесты.'],
    'today.quests': ['Квесты обновляются каждый день', 'Когда квест заполнится, нажмите на него, чтобы забрать бонусные XP и монеты. Незабранные квесты сгорают вместе с днём.'],
  },
  uk: {
    'today.add': ['Додайте перше завдання', 'Напишіть щось невелике, що зробите сьогодні, і підтвердьте. Завдання з\'явиться трохи нижче.'],
    'today.tick': ['Готово? Позначте', 'Торкніться кружечка, коли завдання виконано. XP іде у ваш рівень, а закриті завдання рухають сьогоднішні квести.'],
    'today.quests': ['Квести оновлюються щодня', 'Коли квест заповниться, торкніться його, щоб забрати бонусні XP і монети. Незабрані квести згорають разом із днем.'],
  },
  ro: {
    'today.add': ['Adaugă prima sarcină', 'Scrie ceva mic pe care îl faci azi și confirmă. Apare imediat dedesubt.'],
    'today.tick': ['Gata? Bifează', 'Atinge cercul când sarcina e făcută. XP merge la nivelul tău, iar sarcinile închise avansează misiunile zilei.'],
    'today.quests': ['Misiunile se reîncep zilnic', 'Când una se umple, atinge-o ca să iei XP și monede bonus. Misiunile nerevendicate expiră odată cu ziua.'],
  },
  de: {
    'today.add': ['Deine erste Aufgabe', 'Schreib etwas Kleines, das du heute erledigst, und bestätige. Es erscheint gleich darunter.'],
    'today.tick': ['Erledigt? Abhaken', 'Tippe auf den Kreis, wenn die Aufgabe erledigt ist. XP fließt in dein Level, und erledigte Aufgaben bringen die heutigen Quests voran.'],
    'today.quests': ['Quests starten täglich neu', 'Ist eine voll, tippe sie an und hol dir Bonus-XP und Münzen. Nicht abgeholte Quests verfallen mit dem Tag.'],
  },
  fr: {
    'today.add': ['Ajoutez votre première tâche', 'Écrivez une petite chose que vous ferez aujourd\'hui et validez. Elle apparaît juste en dessous.'],
    'today.tick': ['Fait ? Cochez', 'Touchez le cercle quand la tâche est faite. Les XP vont à votre niveau, et les tâches closes font avancer les quêtes du jour.'],
    'today.quests': ['Les quêtes repartent chaque jour', 'Quand une quête est pleine, touchez-la pour recevoir XP et pièces en bonus. Les quêtes non réclamées expirent avec la journée.'],
  },
  es: {
    'today.add': ['Añade tu primera tarea', 'Escribe algo pequeño que harás hoy y confirma. Aparece justo debajo.'],
    'today.tick': ['¿Hecho? Márcala', 'Toca el círculo cuando la tarea esté hecha. La XP va a tu nivel, y las tareas cerradas avanzan las misiones de hoy.'],
    'today.quests': ['Las misiones se renuevan cada día', 'Cuando una se llene, tócala para cobrar XP y monedas extra. Las misiones sin cobrar caducan con el día.'],
  },
};

export const COPY_TASKS: TextTable<StepCopy> = {
  en: {
    'tasks.new': ['Create a task', 'Press New task to open the form.'],
    'tasks.create': ['Create a task', 'Press + at the top and pick Task.'],
    'tasks.form.title': ['Name it by the action', 'Write the next physical step, like "draft the intro", not a topic like "portfolio".'],
    'tasks.form.difficulty': ['Difficulty sets the XP', 'Pick how much you resist doing it, not how hard it is objectively. XP follows the choice.'],
    'tasks.form.sphere': ['Which sphere', 'The sphere shows where your effort goes. Leave it empty if none fits.'],
    'tasks.form.link': ['Attach it to a goal', 'Link the task to a goal or stage so it moves that goal, or leave it free.'],
    'tasks.form.save': ['Save the task', 'Type a title, then press Create task. The button wakes up once there is a title.'],
    'tasks.open': ['Open your task', 'Tap the task you just made to see all its details.'],
    'tasks.edit': ['Change the deadline', 'Pick a new date here. Everything in the task saves by itself.'],
  },
  ru: {
    'tasks.new': ['Создайте задачу', 'Нажмите «Новая задача», чтобы открыть форму.'],
    'tasks.create': ['Создайте задачу', 'Нажмите + вверху и выберите «Задача».'],
    'tasks.form.title': ['Назовите действием', 'Напишите следующий физический шаг, например «набросать вступление», а не тему вроде «портфолио».'],
    'tasks.form.difficulty': ['Сложность задаёт XP', 'Выберите, насколько вам не хочется это делать, а не насколько это трудно объективно. XP следует выбору.'],
    'tasks.form.sphere': ['Какая сфера', 'Сфера показывает, куда уходят ваши усилия. Оставьте пустой, если ни одна не подходит.'],
    'tasks.form.link': ['Привяжите к цели', 'Свяжите задачу с целью или этапом, чтобы она двигала эту цель, или оставьте свободной.'],
    'tasks.form.save': ['Сохраните задачу', 'Введите название и нажмите «Создать задачу». Кнопка оживает, когда есть название.'],
    'tasks.open': ['Откройте задачу', 'Нажмите на только что созданную задачу, чтобы увидеть все её детали.'],
    'tasks.edit': ['Измените срок', 'Выберите здесь новую дату. Всё в задаче сохраняется само.'],
  },
  uk: {
    'tasks.new': ['Створіть завдання', 'Натисніть «Нове завдання», щоб відкрити форму.'],
    'tasks.create': ['Створіть завдання', 'Натисніть + угорі й виберіть «Завдання».'],
    'tasks.form.title': ['Назвіть дією', 'Напишіть наступний фізичний крок, наприклад «накидати вступ», а не тему на кшталт «портфоліо».'],
    'tasks.form.difficulty': ['Складність задає XP', 'Виберіть, наскільки вам не хочеться це робити, а не наскільки це важко об\'єктивно. XP іде за вибором.'],
    'tasks.form.sphere': ['Яка сфера', 'Сфера показує, куди йдуть ваші зусилля. Залиште порожньою, якщо жодна не підходить.'],
    'tasks.form.link': ['Прив\'яжіть до цілі', 'Пов\'яжіть завдання з ціллю чи етапом, щоб воно рухало цю ціль, або залиште вільним.'],
    'tasks.form.save': ['Збережіть завдання', 'Введіть назву й натисніть «Створити завдання». Кнопка оживає, щойно є назва.'],
    'tasks.open': ['Відкрийте завдання', 'Торкніться щойно створеного завдання, щоб побачити всі його деталі.'],
    'tasks.edit': ['Змініть термін', 'Виберіть тут нову дату. Усе в завданні зберігається саме.'],
  },
  ro: {
    'tasks.new': ['Creează o sarcină', 'Apasă Sarcină nouă ca să deschizi formularul.'],
    'tasks.create': ['Creează o sarcină', 'Apasă + sus și alege Sarcină.'],
    'tasks.form.title': ['Numește-o prin acțiune', 'Scrie următorul pas concret, ca „schițez introducerea”, nu un subiect ca „portofoliu”.'],
    'tasks.form.difficulty': ['Dificultatea dă XP-ul', 'Alege cât de mult te împotrivești să o faci, nu cât e de grea obiectiv. XP-ul urmează alegerea.'],
    'tasks.form.sphere': ['Ce sferă', 'Sfera arată unde merge efortul tău. Las-o goală dacă nu se potrivește niciuna.'],
    'tasks.form.link': ['Leag-o de un obiectiv', 'Leagă sarcina de un obiectiv sau o etapă ca să-l avanseze, sau las-o liberă.'],
    'tasks.form.save': ['Salvează sarcina', 'Scrie un titlu, apoi apasă Creează sarcina. Butonul se trezește când există un titlu.'],
    'tasks.open': ['Deschide sarcina', 'Atinge sarcina abia creată ca să-i vezi toate detaliile.'],
    'tasks.edit': ['Schimbă termenul', 'Alege aici o dată nouă. Totul în sarcină se salvează singur.'],
  },
  de: {
    'tasks.new': ['Eine Aufgabe anlegen', 'Drücke „Neue Aufgabe“, um das Formular zu öffnen.'],
    'tasks.create': ['Eine Aufgabe anlegen', 'Drücke oben auf + und wähle Aufgabe.'],
    'tasks.form.title': ['Benenne die Handlung', 'Schreib den nächsten konkreten Schritt, etwa „Einleitung entwerfen“, kein Thema wie „Portfolio“.'],
    'tasks.form.difficulty': ['Die Schwierigkeit bestimmt die XP', 'Wähle, wie sehr du dich dagegen sträubst, nicht wie schwer es objektiv ist. Die XP folgen der Wahl.'],
    'tasks.form.sphere': ['Welcher Bereich', 'Der Bereich zeigt, wohin deine Mühe geht. Lass ihn leer, wenn keiner passt.'],
    'tasks.form.link': ['An ein Ziel hängen', 'Verknüpfe die Aufgabe mit einem Ziel oder Abschnitt, damit sie es voranbringt, oder lass sie frei.'],
    'tasks.form.save': ['Aufgabe speichern', 'Gib einen Titel ein und drücke „Aufgabe erstellen“. Der Knopf wird aktiv, sobald ein Titel da ist.'],
    'tasks.open': ['Öffne deine Aufgabe', 'Tippe auf die eben angelegte Aufgabe, um alle Details zu sehen.'],
    'tasks.edit': ['Frist ändern', 'Wähle hier ein neues Datum. Alles in der Aufgabe speichert sich von selbst.'],
  },
  fr: {
    'tasks.new': ['Créez une tâche', 'Appuyez sur Nouvelle tâche pour ouvrir le formulaire.'],
    'tasks.create': ['Créez une tâche', 'Appuyez sur + en haut et choisissez Tâche.'],
    'tasks.form.title': ['Nommez l\'action', 'Écrivez la prochaine étape concrète, comme « rédiger l\'intro », pas un sujet comme « portfolio ».'],
    'tasks.form.difficulty': ['La difficulté fixe les XP', 'Choisissez à quel point vous résistez à la faire, pas sa difficulté objective. Les XP suivent ce choix.'],
    'tasks.form.sphere': ['Quelle sphère', 'La sphère montre où va votre effort. Laissez-la vide si aucune ne convient.'],
    'tasks.form.link': ['Rattachez-la à un objectif', 'Liez la tâche à un objectif ou une étape pour qu\'elle le fasse avancer, ou laissez-la libre.'],
    'tasks.form.save': ['Enregistrez la tâche', 'Saisissez un titre, puis appuyez sur Créer la tâche. Le bouton s\'active dès qu\'il y a un titre.'],
    'tasks.open': ['Ouvrez votre tâche', 'Touchez la tâche que vous venez de créer pour voir tous ses détails.'],
    'tasks.edit': ['Changez l\'échéance', 'Choisissez ici une nouvelle date. Tout dans la tâche s\'enregistre tout seul.'],
  },
  es: {
    'tasks.new': ['Crea una tarea', 'Pulsa Nueva tarea para abrir el formulario.'],
    'tasks.create': ['Crea una tarea', 'Pulsa + arriba y elige Tarea.'],
    'tasks.form.title': ['Nómbrala por la acción', 'Escribe el siguiente paso físico, como «redactar la intro», no un tema como «portafolio».'],
    'tasks.form.difficulty': ['La dificultad fija la XP', 'Elige cuánto te resistes a hacerla, no lo difícil que es objetivamente. La XP sigue la elección.'],
    'tasks.form.sphere': ['Qué esfera', 'La esfera muestra adónde va tu esfuerzo. Déjala vacía si ninguna encaja.'],
    'tasks.form.link': ['Únela a un objetivo', 'Vincula la tarea a un objetivo o etapa para que lo haga avanzar, o déjala libre.'],
    'tasks.form.save': ['Guarda la tarea', 'Escribe un título y pulsa Crear tarea. El botón se activa en cuanto hay título.'],
    'tasks.open': ['Abre tu tarea', 'Toca la tarea que acabas de crear para ver todos sus detalles.'],
    'tasks.edit': ['Cambia la fecha límite', 'Elige aquí una fecha nueva. Todo en la tarea se guarda solo.'],
  },
};

export const COPY_GOALS: TextTable<StepCopy> = {
  en: {
    'goals.new': ['Start a goal', 'Press "New goal" to open the form.'],
    'goals.create': ['Start a goal', 'Press + at the top and pick Goal.'],
    'goals.form.title': ['A finish line', 'Name it so you would know the day it is done: "21 km by December", not "get fit".'],
    'goals.form.deadline': ['A date makes it real', 'It starts as No deadline, fine for an open-ended goal. Switch to Date to make it urgent, a goal without one never gets there. A rough date is fine.'],
    'goals.form.stages': ['Break it into stages', 'Switch on a plan to split the goal into stages right here. You can also do it later.'],
    'goals.form.check': ['The quick check', 'It asks the questions that make a goal work. Tap an item when it is true.'],
    'goals.form.save': ['Save the goal', 'Type a name and press "Create goal".'],
    'goals.firstStep': ['The first small step', 'This is the first step toward the goal. Save it or close the form, both are fine.'],
    'goals.open': ['Open your goal', 'Tap the goal you just made.'],
    'goals.edit': ['Edit with the pencil', 'Press the pencil to change the name, date or area.'],
    'goals.edit.title': ['Change it here', 'Edit the name, date or area right in this form, then press Next.'],
    'goals.edit.save': ['Save the change', 'Press Save.'],
    'goals.stage': ['Add a stage', 'A stage is a result you can see, a few weeks of work. Press the button to add one.'],
    'goals.stage.save': ['Name it by its result', 'Type what will exist when the stage is done, then save.'],
  },
  ru: {
    'goals.new': ['Заведите цель', 'Нажмите «Новая цель», чтобы открыть форму.'],
    'goals.create': ['Заведите цель', 'Нажмите + вверху и выберите «Цель».'],
    'goals.form.title': ['Финишная черта', 'Назовите так, чтобы узнать день, когда цель достигнута: «21 км к декабрю», а не «прийти в форму».'],
    'goals.form.deadline': ['Дата делает цель реальной', 'Сначала стоит «Без срока», это годится для открытой цели. Переключите на «Дата», чтобы добавить срочности: цель без даты так и не наступает. Примерной даты достаточно.'],
    'goals.form.stages': ['Разбейте на этапы', 'Включите план, чтобы прямо здесь разделить цель на этапы. Можно сделать и позже.'],
    'goals.form.check': ['Быстрая проверка', 'Она задаёт вопросы, от которых зависит, сработает ли цель. Отмечайте пункт, когда он верен.'],
    'goals.form.save': ['Сохраните цель', 'Введите название и нажмите «Создать цель».'],
    'goals.firstStep': ['Первый маленький шаг', 'Это первый шаг к цели. Сохраните его или закройте форму, подойдёт и то и другое.'],
    'goals.open': ['Откройте цель', 'Нажмите на только что созданную цель.'],
    'goals.edit': ['Правка карандашом', 'Нажмите на карандаш, чтобы изменить название, дату или сферу.'],
    'goals.edit.title': ['Меняйте здесь', 'Измените название, дату или сферу прямо в этой форме и нажмите «Далее».'],
    'goals.edit.save': ['Сохраните изменение', 'Нажмите «Сохранить».'],
    'goals.stage': ['Добавьте этап', 'Этап — это видимый результат, несколько недель работы. Нажмите кнопку, чтобы добавить его.'],
    'goals.stage.save': ['Назовите по результату', 'Напишите, что будет существовать, когда этап завершится, и сохраните.'],
  },
  uk: {
    'goals.new': ['Заведіть ціль', 'Натисніть «Нова ціль», щоб відкрити форму.'],
    'goals.create': ['Заведіть ціль', 'Натисніть + угорі й виберіть «Ціль».'],
    'goals.form.title': ['Фінішна лінія', 'Назвіть так, щоб знати день, коли ціль досягнуто: «21 км до грудня», а не «прийти у форму».'],
    'goals.form.deadline': ['Дата робить ціль реальною', 'Спочатку стоїть «Без терміну», це підходить для відкритої цілі. Перемкніть на «Дата», щоб додати терміновості: ціль без дати так і не настає. Приблизної дати досить.'],
    'goals.form.stages': ['Розбийте на етапи', 'Увімкніть план, щоб просто тут поділити ціль на етапи. Можна зробити й пізніше.'],
    'goals.form.check': ['Швидка перевірка', 'Вона ставить питання, від яких залежить, чи спрацює ціль. Позначайте пункт, коли він правдивий.'],
    'goals.form.save': ['Збережіть ціль', 'Введіть назву й натисніть «Створити ціль».'],
    'goals.firstStep': ['Перший маленький крок', 'Це перший крок до цілі. Збережіть його або закрийте форму, підійде і те, і те.'],
    'goals.open': ['Відкрийте ціль', 'Торкніться щойно створеної цілі.'],
    'goals.edit': ['Редагування олівцем', 'Натисніть олівець, щоб змінити назву, дату чи сферу.'],
    'goals.edit.title': ['Змінюйте тут', 'Змініть назву, дату чи сферу просто в цій формі й натисніть «Далі».'],
    'goals.edit.save': ['Збережіть зміну', 'Натисніть «Зберегти».'],
    'goals.stage': ['Додайте етап', 'Етап — це видимий результат, кілька тижнів роботи. Натисніть кнопку, щоб додати його.'],
    'goals.stage.save': ['Назвіть за результатом', 'Напишіть, що існуватиме, коли етап завершиться, і збережіть.'],
  },
  ro: {
    'goals.new': ['Pornește un obiectiv', 'Apasă „Obiectiv nou” ca să deschizi formularul.'],
    'goals.create': ['Pornește un obiectiv', 'Apasă + sus și alege Obiectiv.'],
    'goals.form.title': ['O linie de sosire', 'Numește-l așa încât să știi ziua în care e atins: „21 km până în decembrie”, nu „să fiu în formă”.'],
    'goals.form.deadline': ['O dată îl face real', 'Pornește cu Fără termen, bun pentru un obiectiv deschis. Treci la Dată ca să-l faci urgent, un obiectiv fără dată nu ajunge niciodată. O dată aproximativă e de ajuns.'],
    'goals.form.stages': ['Împarte-l în etape', 'Pornește un plan ca să împarți obiectivul în etape chiar aici. Poți face asta și mai târziu.'],
    'goals.form.check': ['Verificarea rapidă', 'Pune întrebările care fac un obiectiv să funcționeze. Atinge un punct când e adevărat.'],
    'goals.form.save': ['Salvează obiectivul', 'Scrie un nume și apasă „Creează obiectivul”.'],
    'goals.firstStep': ['Primul pas mic', 'Acesta e primul pas spre obiectiv. Salvează-l sau închide formularul, ambele sunt în regulă.'],
    'goals.open': ['Deschide obiectivul', 'Atinge obiectivul abia creat.'],
    'goals.edit': ['Editează cu creionul', 'Apasă creionul ca să schimbi numele, data sau sfera.'],
    'goals.edit.title': ['Schimbă aici', 'Editează numele, data sau sfera chiar în acest formular, apoi apasă Înainte.'],
    'goals.edit.save': ['Salvează schimbarea', 'Apasă Salvează.'],
    'goals.stage': ['Adaugă o etapă', 'O etapă e un rezultat vizibil, câteva săptămâni de muncă. Apasă butonul ca să adaugi una.'],
    'goals.stage.save': ['Numește-o după rezultat', 'Scrie ce va exista când etapa e gata, apoi salvează.'],
  },
  de: {
    'goals.new': ['Ein Ziel beginnen', 'Drücke „Neues Ziel“, um das Formular zu öffnen.'],
    'goals.create': ['Ein Ziel beginnen', 'Drücke oben auf + und wähle Ziel.'],
    'goals.form.title': ['Eine Ziellinie', 'Benenne es so, dass du den Tag erkennst, an dem es erreicht ist: „21 km bis Dezember“, nicht „fit werden“.'],
    'goals.form.deadline': ['Ein Datum macht es echt', 'Es beginnt mit „Keine Frist“, gut für ein offenes Ziel. Wechsle zu Datum, um es dringlich zu machen, ein Ziel ohne Datum kommt nie an. Ein grobes Datum genügt.'],
    'goals.form.stages': ['In Abschnitte teilen', 'Schalte einen Plan ein, um das Ziel gleich hier in Abschnitte zu teilen. Das geht auch später.'],
    'goals.form.check': ['Der kurze Check', 'Er stellt die Fragen, die ein Ziel tragfähig machen. Tippe einen Punkt an, wenn er zutrifft.'],
    'goals.form.save': ['Ziel speichern', 'Gib einen Namen ein und drücke „Ziel erstellen“.'],
    'goals.firstStep': ['Der erste kleine Schritt', 'Das ist der erste Schritt zum Ziel. Speichere ihn oder schließe das Formular, beides ist in Ordnung.'],
    'goals.open': ['Öffne dein Ziel', 'Tippe auf das eben angelegte Ziel.'],
    'goals.edit': ['Mit dem Stift bearbeiten', 'Drücke den Stift, um Name, Datum oder Bereich zu ändern.'],
    'goals.edit.title': ['Hier ändern', 'Ändere Name, Datum oder Bereich direkt in diesem Formular und drücke dann Weiter.'],
    'goals.edit.save': ['Änderung speichern', 'Drücke Speichern.'],
    'goals.stage': ['Einen Abschnitt hinzufügen', 'Ein Abschnitt ist ein sichtbares Ergebnis, ein paar Wochen Arbeit. Drücke den Knopf, um einen hinzuzufügen.'],
    'goals.stage.save': ['Nach dem Ergebnis benennen', 'Schreib, was existiert, wenn der Abschnitt fertig ist, und speichere.'],
  },
  fr: {
    'goals.new': ['Lancez un objectif', 'Appuyez sur « Nouvel objectif » pour ouvrir le formulaire.'],
    'goals.create': ['Lancez un objectif', 'Appuyez sur + en haut et choisissez Objectif.'],
    'goals.form.title': ['Une ligne d\'arrivée', 'Nommez-le de façon à reconnaître le jour où il est atteint : « 21 km d\'ici décembre », pas « être en forme ».'],
    'goals.form.deadline': ['Une date le rend réel', 'Il commence sans échéance, ce qui convient à un objectif ouvert. Passez à Date pour le rendre urgent : un objectif sans date n\'arrive jamais. Une date approximative suffit.'],
    'goals.form.stages': ['Découpez-le en étapes', 'Activez un plan pour découper l\'objectif en étapes ici même. Vous pouvez aussi le faire plus tard.'],
    'goals.form.check': ['La vérification rapide', 'Elle pose les questions qui font qu\'un objectif fonctionne. Touchez un point quand il est vrai.'],
    'goals.form.save': ['Enregistrez l\'objectif', 'Saisissez un nom et appuyez sur « Créer l\'objectif ».'],
    'goals.firstStep': ['Le premier petit pas', 'Voici le premier pas vers l\'objectif. Enregistrez-le ou fermez le formulaire, les deux conviennent.'],
    'goals.open': ['Ouvrez votre objectif', 'Touchez l\'objectif que vous venez de créer.'],
    'goals.edit': ['Modifier avec le crayon', 'Appuyez sur le crayon pour changer le nom, la date ou la sphère.'],
    'goals.edit.title': ['Modifiez ici', 'Changez le nom, la date ou la sphère dans ce formulaire, puis appuyez sur Suivant.'],
    'goals.edit.save': ['Enregistrez la modification', 'Appuyez sur Enregistrer.'],
    'goals.stage': ['Ajoutez une étape', 'Une étape est un résultat visible, quelques semaines de travail. Appuyez sur le bouton pour en ajouter une.'],
    'goals.stage.save': ['Nommez-la par son résultat', 'Écrivez ce qui existera une fois l\'étape finie, puis enregistrez.'],
  },
  es: {
    'goals.new': ['Empieza un objetivo', 'Pulsa «Nuevo objetivo» para abrir el formulario.'],
    'goals.create': ['Empieza un objetivo', 'Pulsa + arriba y elige Objetivo.'],
    'goals.form.title': ['Una línea de meta', 'Nómbralo para saber el día en que está cumplido: «21 km para diciembre», no «ponerme en forma».'],
    'goals.form.deadline': ['Una fecha lo hace real', 'Empieza como Sin fecha límite, válido para un objetivo abierto. Cambia a Fecha para darle urgencia: un objetivo sin fecha nunca llega. Una fecha aproximada basta.'],
    'goals.form.stages': ['Divídelo en etapas', 'Activa un plan para dividir el objetivo en etapas aquí mismo. También puedes hacerlo después.'],
    'goals.form.check': ['La comprobación rápida', 'Hace las preguntas que hacen funcionar un objetivo. Toca un punto cuando sea cierto.'],
    'goals.form.save': ['Guarda el objetivo', 'Escribe un nombre y pulsa «Crear objetivo».'],
    'goals.firstStep': ['El primer paso pequeño', 'Este es el primer paso hacia el objetivo. Guárdalo o cierra el formulario, ambas cosas valen.'],
    'goals.open': ['Abre tu objetivo', 'Toca el objetivo que acabas de crear.'],
    'goals.edit': ['Edita con el lápiz', 'Pulsa el lápiz para cambiar el nombre, la fecha o el área.'],
    'goals.edit.title': ['Cámbialo aquí', 'Edita el nombre, la fecha o el área en este formulario y pulsa Siguiente.'],
    'goals.edit.save': ['Guarda el cambio', 'Pulsa Guardar.'],
    'goals.stage': ['Añade una etapa', 'Una etapa es un resultado visible, unas semanas de trabajo. Pulsa el botón para añadir una.'],
    'goals.stage.save': ['Nómbrala por su resultado', 'Escribe qué existirá cuando la etapa esté hecha y guarda.'],
  },
};

export const COPY_HABITS: TextTable<StepCopy> = {
  en: {
    'habits.new': ['Start a habit', 'Press "New habit" to open the form.'],
    'habits.create': ['Start a habit', 'Press + at the top and pick Habit.'],
    'habits.form.name': ['No finish line', 'A habit has no end date, it just repeats. Name the action: "read 20 pages".'],
    'habits.form.polarity': ['Build or quit', 'Positive to build a habit, negative to quit one. A negative habit counts slips instead of check-ins.'],
    'habits.form.cadence': ['How often', 'Daily, on weekdays or a few times a week. The streak grows on the days you check in.'],
    'habits.form.save': ['Save the habit', 'Type a name and press Create.'],
    'habits.checkIn': ['Check it in', 'Tick the box to check the habit in for today. It earns XP and starts the streak.'],
    'habits.open': ['Open the habit', 'Tap the habit to see its streak and history.'],
    'habits.edit': ['Edit with the pencil', 'Press the pencil to change the habit.'],
    'habits.edit.name': ['Change it here', 'Edit the name, schedule or XP right in this form, then press Next.'],
    'habits.edit.save': ['Save the change', 'Press Save.'],
  },
  ru: {
    'habits.new': ['Заведите привычку', 'Нажмите «Новая привычка», чтобы открыть форму.'],
    'habits.create': ['Заведите привычку', 'Нажмите + вверху и выберите «Привычка».'],
    'habits.form.name': ['Без финишной черты', 'У привычки нет даты окончания, она просто повторяется. Назовите действие: «читать 20 страниц».'],
    'habits.form.polarity': ['Завести или бросить', 'Положительная — чтобы завести привычку, отрицательная — чтобы бросить. Отрицательная считает срывы вместо отметок.'],
    'habits.form.cadence': ['Как часто', 'Каждый день, по будням или несколько раз в неделю. Серия растёт в дни, когда вы отмечаетесь.'],
    'habits.form.save': ['Сохраните привычку', 'Введите название и нажмите «Создать».'],
    'habits.checkIn': ['Отметьтесь', 'Поставьте галочку, чтобы отметить привычку за сегодня. Это даёт XP и начинает серию.'],
    'habits.open': ['Откройте привычку', 'Нажмите на привычку, чтобы увидеть её серию и историю.'],
    'habits.edit': ['Правка карандашом', 'Нажмите на карандаш, чтобы изменить привычку.'],
    'habits.edit.name': ['Меняйте здесь', 'Измените название, расписание или XP прямо в этой форме и нажмите «Далее».'],
    'habits.edit.save': ['Сохраните изменение', 'Нажмите «Сохранить».'],
  },
  uk: {
    'habits.new': ['Заведіть звичку', 'Натисніть «Нова звичка», щоб відкрити форму.'],
    'habits.create': ['Заведіть звичку', 'Натисніть + угорі й виберіть «Звичка».'],
    'habits.form.name': ['Без фінішної лінії', 'Звичка не має дати завершення, вона просто повторюється. Назвіть дію: «читати 20 сторінок».'],
    'habits.form.polarity': ['Завести чи кинути', 'Позитивна — щоб завести звичку, негативна — щоб кинути. Негативна рахує зриви замість позначок.'],
    'habits.form.cadence': ['Як часто', 'Щодня, у будні чи кілька разів на тиждень. Серія росте в дні, коли ви позначаєтеся.'],
    'habits.form.save': ['Збережіть звичку', 'Введіть назву й натисніть «Створити».'],
    'habits.checkIn': ['Позначтеся', 'Поставте позначку, щоб відмітити звичку за сьогодні. Це дає XP і починає серію.'],
    'habits.open': ['Відкрийте звичку', 'Торкніться звички, щоб побачити її серію та історію.'],
    'habits.edit': ['Редагування олівцем', 'Натисніть олівець, щоб змінити звичку.'],
    'habits.edit.name': ['Змінюйте тут', 'Змініть назву, розклад чи XP просто в цій формі й натисніть «Далі».'],
    'habits.edit.save': ['Збережіть зміну', 'Натисніть «Зберегти».'],
  },
  ro: {
    'habits.new': ['Pornește un obicei', 'Apasă „Obicei nou” ca să deschizi formularul.'],
    'habits.create': ['Pornește un obicei', 'Apasă + sus și alege Obicei.'],
    'habits.form.name': ['Fără linie de sosire', 'Un obicei nu are dată de final, doar se repetă. Numește acțiunea: „citesc 20 de pagini”.'],
    'habits.form.polarity': ['Construiești sau renunți', 'Pozitiv ca să construiești un obicei, negativ ca să renunți la unul. Un obicei negativ numără scăpările în loc de bifări.'],
    'habits.form.cadence': ['Cât de des', 'Zilnic, în zilele lucrătoare sau de câteva ori pe săptămână. Seria crește în zilele în care bifezi.'],
    'habits.form.save': ['Salvează obiceiul', 'Scrie un nume și apasă Creează.'],
    'habits.checkIn': ['Bifează-l', 'Bifează căsuța ca să marchezi obiceiul pentru azi. Aduce XP și pornește seria.'],
    'habits.open': ['Deschide obiceiul', 'Atinge obiceiul ca să-i vezi seria și istoricul.'],
    'habits.edit': ['Editează cu creionul', 'Apasă creionul ca să schimbi obiceiul.'],
    'habits.edit.name': ['Schimbă aici', 'Editează numele, programul sau XP-ul chiar în acest formular, apoi apasă Înainte.'],
    'habits.edit.save': ['Salvează schimbarea', 'Apasă Salvează.'],
  },
  de: {
    'habits.new': ['Eine Gewohnheit beginnen', 'Drücke „Neue Gewohnheit“, um das Formular zu öffnen.'],
    'habits.create': ['Eine Gewohnheit beginnen', 'Drücke oben auf + und wähle Gewohnheit.'],
    'habits.form.name': ['Keine Ziellinie', 'Eine Gewohnheit hat kein Enddatum, sie wiederholt sich einfach. Benenne die Handlung: „20 Seiten lesen“.'],
    'habits.form.polarity': ['Aufbauen oder aufhören', 'Positiv, um eine Gewohnheit aufzubauen, negativ, um eine loszuwerden. Eine negative zählt Ausrutscher statt Check-ins.'],
    'habits.form.cadence': ['Wie oft', 'Täglich, an Werktagen oder ein paar Mal pro Woche. Die Serie wächst an den Tagen, an denen du eincheckst.'],
    'habits.form.save': ['Gewohnheit speichern', 'Gib einen Namen ein und drücke Erstellen.'],
    'habits.checkIn': ['Einchecken', 'Hake das Kästchen ab, um die Gewohnheit für heute einzuchecken. Das bringt XP und startet die Serie.'],
    'habits.open': ['Gewohnheit öffnen', 'Tippe auf die Gewohnheit, um Serie und Verlauf zu sehen.'],
    'habits.edit': ['Mit dem Stift bearbeiten', 'Drücke den Stift, um die Gewohnheit zu ändern.'],
    'habits.edit.name': ['Hier ändern', 'Ändere Name, Plan oder XP direkt in diesem Formular und drücke dann Weiter.'],
    'habits.edit.save': ['Änderung speichern', 'Drücke Speichern.'],
  },
  fr: {
    'habits.new': ['Lancez une habitude', 'Appuyez sur « Nouvelle habitude » pour ouvrir le formulaire.'],
    'habits.create': ['Lancez une habitude', 'Appuyez sur + en haut et choisissez Habitude.'],
    'habits.form.name': ['Pas de ligne d\'arrivée', 'Une habitude n\'a pas de date de fin, elle se répète. Nommez l\'action : « lire 20 pages ».'],
    'habits.form.polarity': ['Construire ou arrêter', 'Positive pour construire une habitude, négative pour en arrêter une. Une habitude négative compte les écarts au lieu des pointages.'],
    'habits.form.cadence': ['À quelle fréquence', 'Chaque jour, en semaine ou quelques fois par semaine. La série grandit les jours où vous pointez.'],
    'habits.form.save': ['Enregistrez l\'habitude', 'Saisissez un nom et appuyez sur Créer.'],
    'habits.checkIn': ['Pointez-la', 'Cochez la case pour pointer l\'habitude aujourd\'hui. Elle rapporte des XP et lance la série.'],
    'habits.open': ['Ouvrez l\'habitude', 'Touchez l\'habitude pour voir sa série et son historique.'],
    'habits.edit': ['Modifier avec le crayon', 'Appuyez sur le crayon pour changer l\'habitude.'],
    'habits.edit.name': ['Modifiez ici', 'Changez le nom, le rythme ou les XP dans ce formulaire, puis appuyez sur Suivant.'],
    'habits.edit.save': ['Enregistrez la modification', 'Appuyez sur Enregistrer.'],
  },
  es: {
    'habits.new': ['Empieza un hábito', 'Pulsa «Nuevo hábito» para abrir el formulario.'],
    'habits.create': ['Empieza un hábito', 'Pulsa + arriba y elige Hábito.'],
    'habits.form.name': ['Sin línea de meta', 'Un hábito no tiene fecha de fin, solo se repite. Nombra la acción: «leer 20 páginas».'],
    'habits.form.polarity': ['Crear o dejar', 'Positivo para crear un hábito, negativo para dejar uno. Un hábito negativo cuenta recaídas en lugar de registros.'],
    'habits.form.cadence': ['Con qué frecuencia', 'A diario, entre semana o unas veces por semana. La racha crece los días que registras.'],
    'habits.form.save': ['Guarda el hábito', 'Escribe un nombre y pulsa Crear.'],
    'habits.checkIn': ['Regístralo', 'Marca la casilla para registrar el hábito de hoy. Da XP y empieza la racha.'],
    'habits.open': ['Abre el hábito', 'Toca el hábito para ver su racha y su historial.'],
    'habits.edit': ['Edita con el lápiz', 'Pulsa el lápiz para cambiar el hábito.'],
    'habits.edit.name': ['Cámbialo aquí', 'Edita el nombre, el horario o la XP en este formulario y pulsa Siguiente.'],
    'habits.edit.save': ['Guarda el cambio', 'Pulsa Guardar.'],
  },
};

export const COPY_SCHEDULE: TextTable<StepCopy> = {
  en: {
    'schedule.slot': ['Plan some time', 'Tap this empty slot to put a block on your day.'],
    'schedule.form.type': ['What kind of time', 'Busy blocks out time, Rest is planned recovery, and Task places one of your tasks here.'],
    'schedule.form.time': ['Start and end', 'Set when the block begins and ends. The slot you tapped is filled in already.'],
    'schedule.form.save': ['Add it', 'Press Add to put the block on your schedule.'],
    'schedule.block': ['Change a block', 'Tap your block to open it.'],
    'schedule.edit.time': ['Move it', 'Change the start or end time right here, then press Next.'],
    'schedule.edit.save': ['Save the change', 'Press Save to move the block.'],
  },
  ru: {
    'schedule.slot': ['Запланируйте время', 'Нажмите на этот пустой слот, чтобы поставить блок в свой день.'],
    'schedule.form.type': ['Какое это время', '«Занято» бронирует время, «Отдых» — запланированное восстановление, а «Задача» ставит сюда одну из ваших задач.'],
    'schedule.form.time': ['Начало и конец', 'Укажите, когда блок начинается и заканчивается. Выбранный слот уже подставлен.'],
    'schedule.form.save': ['Добавьте', 'Нажмите «Добавить», чтобы поставить блок в расписание.'],
    'schedule.block': ['Измените блок', 'Нажмите на свой блок, чтобы открыть его.'],
    'schedule.edit.time': ['Сдвиньте его', 'Измените время начала или конца прямо здесь и нажмите «Далее».'],
    'schedule.edit.save': ['Сохраните изменение', 'Нажмите «Сохранить», чтобы сдвинуть блок.'],
  },
  uk: {
    'schedule.slot': ['Сплануйте час', 'Торкніться цього порожнього слота, щоб поставити блок у свій день.'],
    'schedule.form.type': ['Який це час', '«Зайнято» бронює час, «Відпочинок» — запланове відновлення, а «Завдання» ставить сюди одне з ваших завдань.'],
    'schedule.form.time': ['Початок і кінець', 'Укажіть, коли блок починається й закінчується. Вибраний слот уже підставлено.'],
    'schedule.form.save': ['Додайте', 'Натисніть «Додати», щоб поставити блок у розклад.'],
    'schedule.block': ['Змініть блок', 'Торкніться свого блока, щоб відкрити його.'],
    'schedule.edit.time': ['Посуньте його', 'Змініть час початку чи кінця просто тут і натисніть «Далі».'],
    'schedule.edit.save': ['Збережіть зміну', 'Натисніть «Зберегти», щоб посунути блок.'],
  },
  ro: {
    'schedule.slot': ['Planifică timp', 'Atinge acest interval gol ca să pui un bloc în ziua ta.'],
    'schedule.form.type': ['Ce fel de timp', 'Ocupat blochează timpul, Odihnă e recuperare planificată, iar Sarcină pune aici una dintre sarcinile tale.'],
    'schedule.form.time': ['Început și sfârșit', 'Stabilește când începe și se termină blocul. Intervalul atins e deja completat.'],
    'schedule.form.save': ['Adaugă-l', 'Apasă Adaugă ca să pui blocul în program.'],
    'schedule.block': ['Schimbă un bloc', 'Atinge blocul tău ca să-l deschizi.'],
    'schedule.edit.time': ['Mută-l', 'Schimbă ora de început sau de sfârșit chiar aici, apoi apasă Înainte.'],
    'schedule.edit.save': ['Salvează schimbarea', 'Apasă Salvează ca să muți blocul.'],
  },
  de: {
    'schedule.slot': ['Zeit einplanen', 'Tippe auf diesen freien Platz, um einen Block in deinen Tag zu setzen.'],
    'schedule.form.type': ['Welche Art Zeit', 'Belegt blockt Zeit, Erholung ist geplante Pause, und Aufgabe setzt eine deiner Aufgaben hierher.'],
    'schedule.form.time': ['Beginn und Ende', 'Lege fest, wann der Block beginnt und endet. Der angetippte Platz ist schon eingetragen.'],
    'schedule.form.save': ['Hinzufügen', 'Drücke Hinzufügen, um den Block in deinen Plan zu setzen.'],
    'schedule.block': ['Einen Block ändern', 'Tippe auf deinen Block, um ihn zu öffnen.'],
    'schedule.edit.time': ['Verschieben', 'Ändere Beginn oder Ende direkt hier und drücke dann Weiter.'],
    'schedule.edit.save': ['Änderung speichern', 'Drücke Speichern, um den Block zu verschieben.'],
  },
  fr: {
    'schedule.slot': ['Planifiez du temps', 'Touchez ce créneau vide pour placer un bloc dans votre journée.'],
    'schedule.form.type': ['Quel genre de temps', 'Occupé réserve du temps, Repos est une récupération prévue, et Tâche place ici l\'une de vos tâches.'],
    'schedule.form.time': ['Début et fin', 'Réglez quand le bloc commence et finit. Le créneau touché est déjà rempli.'],
    'schedule.form.save': ['Ajoutez-le', 'Appuyez sur Ajouter pour placer le bloc dans votre planning.'],
    'schedule.block': ['Modifiez un bloc', 'Touchez votre bloc pour l\'ouvrir.'],
    'schedule.edit.time': ['Déplacez-le', 'Changez l\'heure de début ou de fin ici, puis appuyez sur Suivant.'],
    'schedule.edit.save': ['Enregistrez la modification', 'Appuyez sur Enregistrer pour déplacer le bloc.'],
  },
  es: {
    'schedule.slot': ['Planifica tiempo', 'Toca este hueco vacío para poner un bloque en tu día.'],
    'schedule.form.type': ['Qué tipo de tiempo', 'Ocupado reserva tiempo, Descanso es recuperación planificada y Tarea coloca aquí una de tus tareas.'],
    'schedule.form.time': ['Inicio y fin', 'Fija cuándo empieza y termina el bloque. El hueco que tocaste ya está puesto.'],
    'schedule.form.save': ['Añádelo', 'Pulsa Añadir para poner el bloque en tu agenda.'],
    'schedule.block': ['Cambia un bloque', 'Toca tu bloque para abrirlo.'],
    'schedule.edit.time': ['Muévelo', 'Cambia la hora de inicio o de fin aquí mismo y pulsa Siguiente.'],
    'schedule.edit.save': ['Guarda el cambio', 'Pulsa Guardar para mover el bloque.'],
  },
};

export const COPY_REWARDS: TextTable<StepCopy> = {
  en: {
    'rewards.new': ['Create a reward', 'Press New reward to open the form.'],
    'rewards.create': ['Create a reward', 'Press + at the top and pick Reward.'],
    'rewards.form.category': ['Free or paid', 'Recovery is free and always available. A Bonus costs coins you earn.'],
    'rewards.form.save': ['Name it and save', 'Type what the reward is, then press Create.'],
    'rewards.row': ['Coins, not XP', 'Coins come from tasks and quests and get spent here. XP never goes down.'],
  },
  ru: {
    'rewards.new': ['Создайте награду', 'Нажмите «Новая награда», чтобы открыть форму.'],
    'rewards.create': ['Создайте награду', 'Нажмите + вверху и выберите «Награда».'],
    'rewards.form.category': ['Бесплатно или за монеты', 'Восстановление бесплатно и доступно всегда. Бонус стоит монет, которые вы зарабатываете.'],
    'rewards.form.save': ['Назовите и сохраните', 'Напишите, в чём награда, и нажмите «Создать».'],
    'rewards.row': ['Монеты, а не XP', 'Монеты приходят за задачи и квесты и тратятся здесь. XP никогда не убывает.'],
  },
  uk: {
    'rewards.new': ['Створіть нагороду', 'Натисніть «Нова нагорода», щоб відкрити форму.'],
    'rewards.create': ['Створіть нагороду', 'Натисніть + угорі й виберіть «Нагорода».'],
    'rewards.form.category': ['Безкоштовно чи за монети', 'Відновлення безкоштовне й доступне завжди. Бонус коштує монет, які ви заробляєте.'],
    'rewards.form.save': ['Назвіть і збережіть', 'Напишіть, у чому нагорода, і натисніть «Створити».'],
    'rewards.row': ['Монети, а не XP', 'Монети приходять за завдання й квести і витрачаються тут. XP ніколи не зменшується.'],
  },
  ro: {
    'rewards.new': ['Creează o recompensă', 'Apasă Recompensă nouă ca să deschizi formularul.'],
    'rewards.create': ['Creează o recompensă', 'Apasă + sus și alege Recompensă.'],
    'rewards.form.category': ['Gratis sau cu plată', 'Recuperarea e gratuită și mereu disponibilă. Un Bonus costă monedele pe care le câștigi.'],
    'rewards.form.save': ['Numește-o și salvează', 'Scrie ce e recompensa, apoi apasă Creează.'],
    'rewards.row': ['Monede, nu XP', 'Monedele vin din sarcini și misiuni și se cheltuiesc aici. XP-ul nu scade niciodată.'],
  },
  de: {
    'rewards.new': ['Eine Belohnung anlegen', 'Drücke „Neue Belohnung“, um das Formular zu öffnen.'],
    'rewards.create': ['Eine Belohnung anlegen', 'Drücke oben auf + und wähle Belohnung.'],
    'rewards.form.category': ['Gratis oder bezahlt', 'Erholung ist gratis und immer verfügbar. Ein Bonus kostet Münzen, die du verdienst.'],
    'rewards.form.save': ['Benennen und speichern', 'Schreib, was die Belohnung ist, und drücke Erstellen.'],
    'rewards.row': ['Münzen, nicht XP', 'Münzen kommen aus Aufgaben und Quests und werden hier ausgegeben. XP sinken nie.'],
  },
  fr: {
    'rewards.new': ['Créez une récompense', 'Appuyez sur Nouvelle récompense pour ouvrir le formulaire.'],
    'rewards.create': ['Créez une récompense', 'Appuyez sur + en haut et choisissez Récompense.'],
    'rewards.form.category': ['Gratuite ou payante', 'La récupération est gratuite et toujours disponible. Un Bonus coûte des pièces que vous gagnez.'],
    'rewards.form.save': ['Nommez-la et enregistrez', 'Écrivez ce qu\'est la récompense, puis appuyez sur Créer.'],
    'rewards.row': ['Des pièces, pas des XP', 'Les pièces viennent des tâches et des quêtes et se dépensent ici. Les XP ne baissent jamais.'],
  },
  es: {
    'rewards.new': ['Crea una recompensa', 'Pulsa Nueva recompensa para abrir el formulario.'],
    'rewards.create': ['Crea una recompensa', 'Pulsa + arriba y elige Recompensa.'],
    'rewards.form.category': ['Gratis o de pago', 'La recuperación es gratis y siempre está disponible. Un Extra cuesta monedas que ganas.'],
    'rewards.form.save': ['Nómbrala y guarda', 'Escribe qué es la recompensa y pulsa Crear.'],
    'rewards.row': ['Monedas, no XP', 'Las monedas vienen de tareas y misiones y se gastan aquí. La XP nunca baja.'],
  },
};

export const COPY_PROGRESS: TextTable<StepCopy> = {
  en: {
    'progress.level': ['Your level', 'Every bit of XP fills this ring. A full ring is the next level.'],
    'progress.hub': ['Your progress lives here', 'Switch between Goals, Rewards and Stats right here.'],
    'progress.period': ['Switch the period', 'Change the period to see your trend over a week, a month or longer.'],
  },
  ru: {
    'progress.level': ['Ваш уровень', 'Каждая единица XP заполняет это кольцо. Полное кольцо — следующий уровень.'],
    'progress.hub': ['Здесь живёт ваш прогресс', 'Переключайтесь между целями, наградами и статистикой прямо здесь.'],
    'progress.period': ['Смените период', 'Измените период, чтобы увидеть динамику за неделю, месяц или дольше.'],
  },
  uk: {
    'progress.level': ['Ваш рівень', 'Кожна одиниця XP заповнює це кільце. Повне кільце — наступний рівень.'],
    'progress.hub': ['Тут живе ваш прогрес', 'Перемикайтеся між цілями, нагородами й статистикою просто тут.'],
    'progress.period': ['Змініть період', 'Змініть період, щоб побачити динаміку за тиждень, місяць чи довше.'],
  },
  ro: {
    'progress.level': ['Nivelul tău', 'Fiecare bucățică de XP umple acest inel. Un inel plin e următorul nivel.'],
    'progress.hub': ['Progresul tău stă aici', 'Comută între Obiective, Recompense și Statistici chiar aici.'],
    'progress.period': ['Schimbă perioada', 'Schimbă perioada ca să vezi tendința pe o săptămână, o lună sau mai mult.'],
  },
  de: {
    'progress.level': ['Dein Level', 'Jedes bisschen XP füllt diesen Ring. Ein voller Ring ist das nächste Level.'],
    'progress.hub': ['Hier wohnt dein Fortschritt', 'Wechsle gleich hier zwischen Zielen, Belohnungen und Statistik.'],
    'progress.period': ['Zeitraum wechseln', 'Ändere den Zeitraum, um deinen Verlauf über eine Woche, einen Monat oder länger zu sehen.'],
  },
  fr: {
    'progress.level': ['Votre niveau', 'Chaque XP remplit cet anneau. Un anneau plein, c\'est le niveau suivant.'],
    'progress.hub': ['Votre progression est ici', 'Passez des objectifs aux récompenses et aux statistiques ici même.'],
    'progress.period': ['Changez la période', 'Changez la période pour voir votre tendance sur une semaine, un mois ou plus.'],
  },
  es: {
    'progress.level': ['Tu nivel', 'Cada punto de XP llena este anillo. Un anillo lleno es el siguiente nivel.'],
    'progress.hub': ['Tu progreso vive aquí', 'Cambia entre Metas, Recompensas y Estadísticas aquí mismo.'],
    'progress.period': ['Cambia el periodo', 'Cambia el periodo para ver tu tendencia en una semana, un mes o más.'],
  },
};

export const COPY_AGENT: TextTable<StepCopy> = {
  en: { 'agent.entry': ['Ask the agent', 'It can plan your day or edit tasks and goals for you. It needs an OpenRouter key.'] },
  ru: { 'agent.entry': ['Спросите агента', 'Он может спланировать ваш день или изменить задачи и цели за вас. Ему нужен ключ OpenRouter.'] },
  uk: { 'agent.entry': ['Запитайте агента', 'Він може спланувати ваш день або змінити завдання й цілі за вас. Йому потрібен ключ OpenRouter.'] },
  ro: { 'agent.entry': ['Întreabă agentul', 'Îți poate planifica ziua sau edita sarcini și obiective în locul tău. Are nevoie de o cheie OpenRouter.'] },
  de: { 'agent.entry': ['Frag den Agenten', 'Er kann deinen Tag planen oder Aufgaben und Ziele für dich bearbeiten. Er braucht einen OpenRouter-Schlüssel.'] },
  fr: { 'agent.entry': ['Demandez à l\'agent', 'Il peut planifier votre journée ou modifier tâches et objectifs pour vous. Il lui faut une clé OpenRouter.'] },
  es: { 'agent.entry': ['Pregunta al agente', 'Puede planificar tu día o editar tareas y objetivos por ti. Necesita una clave de OpenRouter.'] },
};

export const COPY_FINISH: TextTable<StepCopy> = {
  en: { 'finish.done': ['That\'s the tour', 'Now you know how to make and change things. Take the tour again from Settings, where the guide explains the method in depth.'] },
  ru: { 'finish.done': ['Вот и весь тур', 'Теперь вы знаете, как создавать и менять. Пройти тур снова можно в настройках, а руководство подробно объясняет метод.'] },
  uk: { 'finish.done': ['Ось і весь тур', 'Тепер ви знаєте, як створювати й змінювати. Пройти тур знову можна в налаштуваннях, а посібник докладно пояснює метод.'] },
  ro: { 'finish.done': ['Asta a fost turul', 'Acum știi cum să creezi și să schimbi lucruri. Reia turul din Setări, unde ghidul explică metoda pe larg.'] },
  de: { 'finish.done': ['Das war die Tour', 'Jetzt weißt du, wie du Dinge anlegst und änderst. Mach die Tour in den Einstellungen noch einmal, dort erklärt die Anleitung die Methode genauer.'] },
  fr: { 'finish.done': ['C\'est la fin de la visite', 'Vous savez maintenant créer et modifier. Refaites la visite depuis les Réglages, où le guide explique la méthode en détail.'] },
  es: { 'finish.done': ['Ese es el recorrido', 'Ya sabes crear y cambiar cosas. Repite el recorrido desde Ajustes, donde la guía explica el método a fondo.'] },
};

const SECTIONS_TEXT: TextTable<Record<TourSection, string>> = {
  en: { today: 'Today', tasks: 'Tasks', goals: 'Goals', habits: 'Habits', schedule: 'Schedule', rewards: 'Rewards', progress: 'Progress', agent: 'Agent', finish: 'Done' },
  ru: { today: 'Сегодня', tasks: 'Задачи', goals: 'Цели', habits: 'Привычки', schedule: 'Расписание', rewards: 'Награды', progress: 'Прогресс', agent: 'Агент', finish: 'Готово' },
  uk: { today: 'Сьогодні', tasks: 'Завдання', goals: 'Цілі', habits: 'Звички', schedule: 'Розклад', rewards: 'Нагороди', progress: 'Прогрес', agent: 'Агент', finish: 'Готово' },
  ro: { today: 'Azi', tasks: 'Sarcini', goals: 'Obiective', habits: 'Obiceiuri', schedule: 'Program', rewards: 'Recompense', progress: 'Progres', agent: 'Agent', finish: 'Gata' },
  de: { today: 'Heute', tasks: 'Aufgaben', goals: 'Ziele', habits: 'Gewohnheiten', schedule: 'Zeitplan', rewards: 'Belohnungen', progress: 'Fortschritt', agent: 'Agent', finish: 'Fertig' },
  fr: { today: 'Aujourd\'hui', tasks: 'Tâches', goals: 'Objectifs', habits: 'Habitudes', schedule: 'Planning', rewards: 'Récompenses', progress: 'Progression', agent: 'Agent', finish: 'Terminé' },
  es: { today: 'Hoy', tasks: 'Tareas', goals: 'Metas', habits: 'Hábitos', schedule: 'Agenda', rewards: 'Recompensas', progress: 'Progreso', agent: 'Agente', finish: 'Listo' },
};

export const TOUR_UI: TextTable<TourUi> = {
  en: UI_EN,
  ru: {
    next: 'Далее', finish: 'Завершить', skipStep: 'Пропустить шаг', skipSection: 'Пропустить раздел', endTour: 'Закончить тур', more: 'Ещё',
    resume: 'Продолжить тур', progress: '{section} · {index}/{total}', startTitle: 'Короткий тур',
    startBody: 'На каждом экране вы создадите и измените несколько настоящих вещей, минут пять. Снимите отметки с того, что не нужно.',
    start: 'Начать', notNow: 'Не сейчас', settingsRow: 'Пройти тур', settingsRowDesc: 'Снова проводит по каждому экрану, создавая и меняя вещи по-настоящему',
  },
  uk: {
    next: 'Далі', finish: 'Завершити', skipStep: 'Пропустити крок', skipSection: 'Пропустити розділ', endTour: 'Закінчити тур', more: 'Ще',
    resume: 'Продовжити тур', progress: '{section} · {index}/{total}', startTitle: 'Короткий тур',
    startBody: 'На кожному екрані ви створите й зміните кілька справжніх речей, хвилин п\'ять. Зніміть позначки з того, що не потрібно.',
    start: 'Почати', notNow: 'Не зараз', settingsRow: 'Пройти тур', settingsRowDesc: 'Знову проводить кожним екраном, створюючи й змінюючи речі по-справжньому',
  },
  ro: {
    next: 'Înainte', finish: 'Termină', skipStep: 'Sari pasul', skipSection: 'Sari secțiunea', endTour: 'Încheie turul', more: 'Mai multe opțiuni',
    resume: 'Continuă turul', progress: '{section} · {index}/{total}', startTitle: 'Un tur rapid',
    startBody: 'Pe fiecare ecran vei crea și schimba câteva lucruri reale, cam cinci minute. Debifează ce nu-ți trebuie.',
    start: 'Începe', notNow: 'Nu acum', settingsRow: 'Fă turul', settingsRowDesc: 'Te poartă din nou prin fiecare ecran, creând și schimbând lucruri de-adevăratelea',
  },
  de: {
    next: 'Weiter', finish: 'Fertig', skipStep: 'Schritt überspringen', skipSection: 'Abschnitt überspringen', endTour: 'Tour beenden', more: 'Weitere Optionen',
    resume: 'Tour fortsetzen', progress: '{section} · {index}/{total}', startTitle: 'Eine kurze Tour',
    startBody: 'Auf jedem Bildschirm legst du ein paar echte Dinge an und änderst sie, etwa fünf Minuten. Hake ab, was du nicht brauchst.',
    start: 'Starten', notNow: 'Nicht jetzt', settingsRow: 'Die Tour machen', settingsRowDesc: 'Führt noch einmal durch jeden Bildschirm und legt dabei echte Dinge an',
  },
  fr: {
    next: 'Suivant', finish: 'Terminer', skipStep: 'Passer l\'étape', skipSection: 'Passer la section', endTour: 'Quitter la visite', more: 'Plus d\'options',
    resume: 'Reprendre la visite', progress: '{section} · {index}/{total}', startTitle: 'Une visite rapide',
    startBody: 'Sur chaque écran, vous créerez et modifierez quelques vraies choses, environ cinq minutes. Décochez ce dont vous n\'avez pas besoin.',
    start: 'Commencer', notNow: 'Pas maintenant', settingsRow: 'Faire la visite', settingsRowDesc: 'Reparcourt chaque écran en créant et modifiant de vraies choses',
  },
  es: {
    next: 'Siguiente', finish: 'Terminar', skipStep: 'Saltar paso', skipSection: 'Saltar sección', endTour: 'Terminar recorrido', more: 'Más opciones',
    resume: 'Seguir el recorrido', progress: '{section} · {index}/{total}', startTitle: 'Un recorrido rápido',
    startBody: 'En cada pantalla crearás y cambiarás algunas cosas reales, unos cinco minutos. Desmarca lo que no necesites.',
    start: 'Empezar', notNow: 'Ahora no', settingsRow: 'Hacer el recorrido', settingsRowDesc: 'Recorre de nuevo cada pantalla, creando y cambiando cosas de verdad',
  },
};

const STEP_TABLES = [COPY_TODAY, COPY_TASKS, COPY_GOALS, COPY_HABITS, COPY_SCHEDULE, COPY_REWARDS, COPY_PROGRESS, COPY_AGENT, COPY_FINISH];

export const TOUR_COPY: TextTable<TourCopy> = Object.fromEntries(
  (Object.keys(TOUR_UI) as (keyof typeof TOUR_UI)[]).map((loc) => [
    loc,
    { sections: SECTIONS_TEXT[loc], ui: TOUR_UI[loc], steps: Object.assign({}, ...STEP_TABLES.map((tb) => tb[loc])) as StepCopy },
  ]),
) as TextTable<TourCopy>;
