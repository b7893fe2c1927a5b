// Labels of the navigation chrome, shared by the sidebar, tab bar, titles, palette and menus.
import type { TextTable } from '@/i18n';

export const BRAND_NAME = 'tallowind';
export const BETA_LABEL = 'Beta';

export interface NavTexts {
  today: string; tasks: string; schedule: string; habits: string; goals: string; rewards: string; stats: string; agent: string;
  settings: string; profile: string; archive: string; progress: string; account: string; guide: string; spheres: string;
  about: string; licenses: string; deleteAccount: string; new: string; stage: string;
  item: { goals: string; tasks: string; habits: string; rewards: string };
  newItem: { goals: string; tasks: string; habits: string; rewards: string };
  planner: string; level: string; back: string; forward: string; create: string; search: string; toggleSidebar: string;
  newSubtask: string; accountMenu: string; goTo: (label: string) => string;
  kinds: { task: string; goal: string; habit: string; reward: string; block: string; template: string };
  openOnLaunch: string; replaceWith: string; notFound: string; notFoundHint: string; goHome: string;
  emptyTitle: string; emptyHint: string; missing: string;
  /** Names of the chrome's landmarks and the skip link. */
  mainMenu: string; breadcrumbs: string; skipToContent: string;
}

// German needs the article and its case with each screen's name, so each entry is written whole.
const DE_GO_TO: Record<string, string> = {
  Heute: 'Zu Heute', Aufgaben: 'Zu den Aufgaben', Zeitplan: 'Zum Zeitplan', Gewohnheiten: 'Zu den Gewohnheiten', Ziele: 'Zu den Zielen',
  Belohnungen: 'Zu den Belohnungen', Statistik: 'Zur Statistik', Agent: 'Zum Agenten', Einstellungen: 'Zu den Einstellungen',
  Profil: 'Zum Profil', Archiv: 'Zum Archiv', Fortschritt: 'Zum Fortschritt', Konto: 'Zum Konto', Anleitung: 'Zur Anleitung', Bereiche: 'Zu den Bereichen',
};

export const NAV_TEXT: TextTable<NavTexts> = {
  en: {
    today: 'Today', tasks: 'Tasks', schedule: 'Schedule', habits: 'Habits', goals: 'Goals', rewards: 'Rewards', stats: 'Stats', agent: 'Agent',
    settings: 'Settings', profile: 'Profile', archive: 'Archive', progress: 'Progress', account: 'Account', guide: 'Guide', spheres: 'Spheres',
    about: 'About tallowind', licenses: 'Licenses', deleteAccount: 'Delete account', new: 'New', stage: 'Stage',
    item: { goals: 'Goal', tasks: 'Task', habits: 'Habit', rewards: 'Reward' },
    newItem: { goals: 'New goal', tasks: 'New task', habits: 'New habit', rewards: 'New reward' },
    planner: 'Planner', level: 'Level', back: 'Back', forward: 'Forward', create: 'Create', search: 'Search', toggleSidebar: 'Toggle sidebar',
    newSubtask: 'New subtask', accountMenu: 'Account menu', goTo: (l) => `Go to ${l}`,
    kinds: { task: 'Task', goal: 'Goal', habit: 'Habit', reward: 'Reward', block: 'Schedule block', template: 'Day template' },
    openOnLaunch: 'Open on launch', replaceWith: 'Replace with', notFound: 'This page does not exist', notFoundHint: 'The address may be mistyped, or the page has moved.',
    goHome: 'Go to Today', emptyTitle: 'Nothing here yet', emptyHint: 'This screen is on its way.', missing: 'Not found', mainMenu: 'Main menu', breadcrumbs: 'Breadcrumbs', skipToContent: 'Skip to content',
  },
  ru: {
    today: 'Сегодня', tasks: 'Задачи', schedule: 'Расписание', habits: 'Привычки', goals: 'Цели', rewards: 'Награды', stats: 'Статистика', agent: 'Агент',
    settings: 'Настройки', profile: 'Профиль', archive: 'Архив', progress: 'Прогресс', account: 'Аккаунт', guide: 'Руководство', spheres: 'Сферы',
    about: 'О tallowind', licenses: 'Лицензии', deleteAccount: 'Удалить аккаунт', new: 'Новое', stage: 'Этап',
    item: { goals: 'Цель', tasks: 'Задача', habits: 'Привычка', rewards: 'Награда' },
    newItem: { goals: 'Новая цель', tasks: 'Новая задача', habits: 'Новая привычка', rewards: 'Новая награда' },
    planner: 'Планировщик', level: 'Уровень', back: 'Назад', forward: 'Вперёд', create: 'Создать', search: 'Поиск', toggleSidebar: 'Боковая панель',
    newSubtask: 'Новая подзадача', accountMenu: 'Меню аккаунта', goTo: (l) => `Перейти: ${l}`,
    kinds: { task: 'Задача', goal: 'Цель', habit: 'Привычка', reward: 'Награда', block: 'Блок расписания', template: 'Шаблон дня' },
    openOnLaunch: 'Открывать при запуске', replaceWith: 'Заменить на', notFound: 'Такой страницы нет', notFoundHint: 'Возможно, адрес набран с ошибкой или страница переехала.',
    goHome: 'К экрану «Сегодня»', emptyTitle: 'Здесь пока пусто', emptyHint: 'Этот экран скоро появится.', missing: 'Не найдено', mainMenu: 'Главное меню', breadcrumbs: 'Навигационная цепочка', skipToContent: 'Перейти к содержимому',
  },
  uk: {
    today: 'Сьогодні', tasks: 'Завдання', schedule: 'Розклад', habits: 'Звички', goals: 'Цілі', rewards: 'Нагороди', stats: 'Статистика', agent: 'Агент',
    settings: 'Налаштування', profile: 'Профіль', archive: 'Архів', progress: 'Прогрес', account: 'Обліковий запис', guide: 'Посібник', spheres: 'Сфери',
    about: 'Про tallowind', licenses: 'Ліцензії', deleteAccount: 'Видалити обліковий запис', new: 'Нове', stage: 'Етап',
    item: { goals: 'Ціль', tasks: 'Завдання', habits: 'Звичка', rewards: 'Нагорода' },
    newItem: { goals: 'Нова ціль', tasks: 'Нове завдання', habits: 'Нова звичка', rewards: 'Нова нагорода' },
    planner: 'Планувальник', level: 'Рівень', back: 'Назад', forward: 'Вперед', create: 'Створити', search: 'Пошук', toggleSidebar: 'Бічна панель',
    newSubtask: 'Нове підзавдання', accountMenu: 'Меню облікового запису', goTo: (l) => `Перейти: ${l}`,
    kinds: { task: 'Завдання', goal: 'Ціль', habit: 'Звичка', reward: 'Нагорода', block: 'Блок розкладу', template: 'Шаблон дня' },
    openOnLaunch: 'Відкривати під час запуску', replaceWith: 'Замінити на', notFound: 'Такої сторінки немає', notFoundHint: 'Можливо, адресу введено з помилкою або сторінку перенесено.',
    goHome: 'До екрана «Сьогодні»', emptyTitle: 'Тут поки порожньо', emptyHint: 'Цей екран скоро з’явиться.', missing: 'Не знайдено', mainMenu: 'Головне меню', breadcrumbs: 'Навігаційний ланцюжок', skipToContent: 'Перейти до вмісту',
  },
  ro: {
    today: 'Azi', tasks: 'Sarcini', schedule: 'Program', habits: 'Obiceiuri', goals: 'Obiective', rewards: 'Recompense', stats: 'Statistici', agent: 'Agent',
    settings: 'Setări', profile: 'Profil', archive: 'Arhivă', progress: 'Progres', account: 'Cont', guide: 'Ghid', spheres: 'Sfere',
    about: 'Despre tallowind', licenses: 'Licențe', deleteAccount: 'Șterge contul', new: 'Nou', stage: 'Etapă',
    item: { goals: 'Obiectiv', tasks: 'Sarcină', habits: 'Obicei', rewards: 'Recompensă' },
    newItem: { goals: 'Obiectiv nou', tasks: 'Sarcină nouă', habits: 'Obicei nou', rewards: 'Recompensă nouă' },
    planner: 'Planificator', level: 'Nivel', back: 'Înapoi', forward: 'Înainte', create: 'Creează', search: 'Caută', toggleSidebar: 'Bara laterală',
    newSubtask: 'Subsarcină nouă', accountMenu: 'Meniul contului', goTo: (l) => `Mergi la ${l}`,
    kinds: { task: 'Sarcină', goal: 'Obiectiv', habit: 'Obicei', reward: 'Recompensă', block: 'Bloc de program', template: 'Șablon de zi' },
    openOnLaunch: 'Deschide la pornire', replaceWith: 'Înlocuiește cu', notFound: 'Pagina nu există', notFoundHint: 'Adresa poate fi greșită sau pagina s-a mutat.',
    goHome: 'Mergi la Azi', emptyTitle: 'Nimic aici încă', emptyHint: 'Acest ecran vine în curând.', missing: 'Negăsit', mainMenu: 'Meniu principal', breadcrumbs: 'Traseu de navigare', skipToContent: 'Salt la conținut',
  },
  de: {
    today: 'Heute', tasks: 'Aufgaben', schedule: 'Zeitplan', habits: 'Gewohnheiten', goals: 'Ziele', rewards: 'Belohnungen', stats: 'Statistik', agent: 'Agent',
    settings: 'Einstellungen', profile: 'Profil', archive: 'Archiv', progress: 'Fortschritt', account: 'Konto', guide: 'Anleitung', spheres: 'Bereiche',
    about: 'Über tallowind', licenses: 'Lizenzen', deleteAccount: 'Konto löschen', new: 'Neu', stage: 'Etappe',
    item: { goals: 'Ziel', tasks: 'Aufgabe', habits: 'Gewohnheit', rewards: 'Belohnung' },
    newItem: { goals: 'Neues Ziel', tasks: 'Neue Aufgabe', habits: 'Neue Gewohnheit', rewards: 'Neue Belohnung' },
    planner: 'Planer', level: 'Level', back: 'Zurück', forward: 'Vorwärts', create: 'Erstellen', search: 'Suchen', toggleSidebar: 'Seitenleiste umschalten',
    newSubtask: 'Neue Unteraufgabe', accountMenu: 'Kontomenü', goTo: (l) => DE_GO_TO[l] ?? `${l} öffnen`,
    kinds: { task: 'Aufgabe', goal: 'Ziel', habit: 'Gewohnheit', reward: 'Belohnung', block: 'Zeitblock', template: 'Tagesvorlage' },
    openOnLaunch: 'Beim Start öffnen', replaceWith: 'Ersetzen durch', notFound: 'Diese Seite gibt es nicht', notFoundHint: 'Die Adresse ist vielleicht falsch, oder die Seite ist umgezogen.',
    goHome: 'Zu Heute', emptyTitle: 'Noch nichts hier', emptyHint: 'Dieser Bildschirm kommt bald.', missing: 'Nicht gefunden', mainMenu: 'Hauptmenü', breadcrumbs: 'Brotkrümelnavigation', skipToContent: 'Zum Inhalt springen',
  },
  fr: {
    today: "Aujourd'hui", tasks: 'Tâches', schedule: 'Planning', habits: 'Habitudes', goals: 'Objectifs', rewards: 'Récompenses', stats: 'Statistiques', agent: 'Agent',
    settings: 'Réglages', profile: 'Profil', archive: 'Archives', progress: 'Progrès', account: 'Compte', guide: 'Guide', spheres: 'Sphères',
    about: 'À propos de tallowind', licenses: 'Licences', deleteAccount: 'Supprimer le compte', new: 'Nouveau', stage: 'Étape',
    item: { goals: 'Objectif', tasks: 'Tâche', habits: 'Habitude', rewards: 'Récompense' },
    newItem: { goals: 'Nouvel objectif', tasks: 'Nouvelle tâche', habits: 'Nouvelle habitude', rewards: 'Nouvelle récompense' },
    planner: 'Planificateur', level: 'Niveau', back: 'Retour', forward: 'Suivant', create: 'Créer', search: 'Rechercher', toggleSidebar: 'Barre latérale',
    newSubtask: 'Nouvelle sous-tâche', accountMenu: 'Menu du compte', goTo: (l) => `Aller à ${l}`,
    kinds: { task: 'Tâche', goal: 'Objectif', habit: 'Habitude', reward: 'Récompense', block: 'Bloc du planning', template: 'Modèle de journée' },
    openOnLaunch: 'Ouvrir au démarrage', replaceWith: 'Remplacer par', notFound: "Cette page n'existe pas", notFoundHint: "L'adresse est peut-être mal saisie, ou la page a été déplacée.",
    goHome: "Aller à Aujourd'hui", emptyTitle: 'Rien ici pour le moment', emptyHint: 'Cet écran arrive bientôt.', missing: 'Introuvable', mainMenu: 'Menu principal', breadcrumbs: "Fil d'Ariane", skipToContent: 'Aller au contenu',
  },
  es: {
    today: 'Hoy', tasks: 'Tareas', schedule: 'Agenda', habits: 'Hábitos', goals: 'Objetivos', rewards: 'Recompensas', stats: 'Estadísticas', agent: 'Agente',
    settings: 'Ajustes', profile: 'Perfil', archive: 'Archivo', progress: 'Progreso', account: 'Cuenta', guide: 'Guía', spheres: 'Esferas',
    about: 'Acerca de tallowind', licenses: 'Licencias', deleteAccount: 'Eliminar cuenta', new: 'Nuevo', stage: 'Etapa',
    item: { goals: 'Objetivo', tasks: 'Tarea', habits: 'Hábito', rewards: 'Recompensa' },
    newItem: { goals: 'Nuevo objetivo', tasks: 'Nueva tarea', habits: 'Nuevo hábito', rewards: 'Nueva recompensa' },
    planner: 'Planificador', level: 'Nivel', back: 'Atrás', forward: 'Adelante', create: 'Crear', search: 'Buscar', toggleSidebar: 'Barra lateral',
    newSubtask: 'Nueva subtarea', accountMenu: 'Menú de la cuenta', goTo: (l) => `Ir a ${l}`,
    kinds: { task: 'Tarea', goal: 'Objetivo', habit: 'Hábito', reward: 'Recompensa', block: 'Bloque de agenda', template: 'Plantilla de día' },
    openOnLaunch: 'Abrir al iniciar', replaceWith: 'Reemplazar por', notFound: 'Esta página no existe', notFoundHint: 'Puede que la dirección esté mal escrita o que la página se haya movido.',
    goHome: 'Ir a Hoy', emptyTitle: 'Aún no hay nada', emptyHint: 'Esta pantalla llegará pronto.', missing: 'No encontrado', mainMenu: 'Menú principal', breadcrumbs: 'Ruta de navegación', skipToContent: 'Ir al contenido',
  },
};
