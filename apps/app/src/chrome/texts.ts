// Labels of the navigation chrome, shared by the sidebar, tab bar, titles, palette and menus: the chrome's own
// texts, then the label tables of the entries and titles.
import type { TextTable } from '@/i18n';
import { IS_BETA } from '@/theme/tokens';

export const BRAND_NAME = 'tallowind';
export const BETA_LABEL = 'Beta';
/** The brand as one name: with the beta mark while the build is a beta. */
export const BRAND_LABEL = IS_BETA ? `${BRAND_NAME} ${BETA_LABEL}` : BRAND_NAME;

export interface NavTexts {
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
    planner: 'Planner', level: 'Level', back: 'Back', forward: 'Forward', create: 'Create', search: 'Search', toggleSidebar: 'Toggle sidebar',
    newSubtask: 'New subtask', accountMenu: 'Account menu', goTo: (l) => `Go to ${l}`,
    kinds: { task: 'Task', goal: 'Goal', habit: 'Habit', reward: 'Reward', block: 'Schedule block', template: 'Day template' },
    openOnLaunch: 'Open on launch', replaceWith: 'Replace with', notFound: 'This page does not exist', notFoundHint: 'The address may be mistyped, or the page has moved.',
    goHome: 'Go to Today', emptyTitle: 'Nothing here yet', emptyHint: 'This screen is on its way.', missing: 'Not found', mainMenu: 'Main menu', breadcrumbs: 'Breadcrumbs', skipToContent: 'Skip to content',
  },
  ru: {
    planner: 'Планировщик', level: 'Уровень', back: 'Назад', forward: 'Вперёд', create: 'Создать', search: 'Поиск', toggleSidebar: 'Боковая панель',
    newSubtask: 'Новая подзадача', accountMenu: 'Меню аккаунта', goTo: (l) => `Перейти: ${l}`,
    kinds: { task: 'Задача', goal: 'Цель', habit: 'Привычка', reward: 'Награда', block: 'Блок расписания', template: 'Шаблон дня' },
    openOnLaunch: 'Открывать при запуске', replaceWith: 'Заменить на', notFound: 'Такой страницы нет', notFoundHint: 'Возможно, адрес набран с ошибкой или страница переехала.',
    goHome: 'К экрану «Сегодня»', emptyTitle: 'Здесь пока пусто', emptyHint: 'Этот экран скоро появится.', missing: 'Не найдено', mainMenu: 'Главное меню', breadcrumbs: 'Навигационная цепочка', skipToContent: 'Перейти к содержимому',
  },
  uk: {
    planner: 'Планувальник', level: 'Рівень', back: 'Назад', forward: 'Вперед', create: 'Створити', search: 'Пошук', toggleSidebar: 'Бічна панель',
    newSubtask: 'Нове підзавдання', accountMenu: 'Меню облікового запису', goTo: (l) => `Перейти: ${l}`,
    kinds: { task: 'Завдання', goal: 'Ціль', habit: 'Звичка', reward: 'Нагорода', block: 'Блок розкладу', template: 'Шаблон дня' },
    openOnLaunch: 'Відкривати під час запуску', replaceWith: 'Замінити на', notFound: 'Такої сторінки немає', notFoundHint: 'Можливо, адресу введено з помилкою або сторінку перенесено.',
    goHome: 'До екрана «Сьогодні»', emptyTitle: 'Тут поки порожньо', emptyHint: 'Цей екран скоро з’явиться.', missing: 'Не знайдено', mainMenu: 'Головне меню', breadcrumbs: 'Навігаційний ланцюжок', skipToContent: 'Перейти до вмісту',
  },
  ro: {
    planner: 'Planificator', level: 'Nivel', back: 'Înapoi', forward: 'Înainte', create: 'Creează', search: 'Caută', toggleSidebar: 'Bara laterală',
    newSubtask: 'Subsarcină nouă', accountMenu: 'Meniul contului', goTo: (l) => `Mergi la ${l}`,
    kinds: { task: 'Sarcină', goal: 'Obiectiv', habit: 'Obicei', reward: 'Recompensă', block: 'Bloc de program', template: 'Șablon de zi' },
    openOnLaunch: 'Deschide la pornire', replaceWith: 'Înlocuiește cu', notFound: 'Pagina nu există', notFoundHint: 'Adresa poate fi greșită sau pagina s-a mutat.',
    goHome: 'Mergi la Azi', emptyTitle: 'Nimic aici încă', emptyHint: 'Acest ecran vine în curând.', missing: 'Negăsit', mainMenu: 'Meniu principal', breadcrumbs: 'Traseu de navigare', skipToContent: 'Salt la conținut',
  },
  de: {
    planner: 'Planer', level: 'Level', back: 'Zurück', forward: 'Vorwärts', create: 'Erstellen', search: 'Suchen', toggleSidebar: 'Seitenleiste umschalten',
    newSubtask: 'Neue Unteraufgabe', accountMenu: 'Kontomenü', goTo: (l) => DE_GO_TO[l] ?? `${l} öffnen`,
    kinds: { task: 'Aufgabe', goal: 'Ziel', habit: 'Gewohnheit', reward: 'Belohnung', block: 'Zeitblock', template: 'Tagesvorlage' },
    openOnLaunch: 'Beim Start öffnen', replaceWith: 'Ersetzen durch', notFound: 'Diese Seite gibt es nicht', notFoundHint: 'Die Adresse ist vielleicht falsch, oder die Seite ist umgezogen.',
    goHome: 'Zu Heute', emptyTitle: 'Noch nichts hier', emptyHint: 'Dieser Bildschirm kommt bald.', missing: 'Nicht gefunden', mainMenu: 'Hauptmenü', breadcrumbs: 'Brotkrümelnavigation', skipToContent: 'Zum Inhalt springen',
  },
  fr: {
    planner: 'Planificateur', level: 'Niveau', back: 'Retour', forward: 'Suivant', create: 'Créer', search: 'Rechercher', toggleSidebar: 'Barre latérale',
    newSubtask: 'Nouvelle sous-tâche', accountMenu: 'Menu du compte', goTo: (l) => `Aller à ${l}`,
    kinds: { task: 'Tâche', goal: 'Objectif', habit: 'Habitude', reward: 'Récompense', block: 'Bloc du planning', template: 'Modèle de journée' },
    openOnLaunch: 'Ouvrir au démarrage', replaceWith: 'Remplacer par', notFound: "Cette page n'existe pas", notFoundHint: "L'adresse est peut-être mal saisie, ou la page a été déplacée.",
    goHome: "Aller à Aujourd'hui", emptyTitle: 'Rien ici pour le moment', emptyHint: 'Cet écran arrive bientôt.', missing: 'Introuvable', mainMenu: 'Menu principal', breadcrumbs: "Fil d'Ariane", skipToContent: 'Aller au contenu',
  },
  es: {
    planner: 'Planificador', level: 'Nivel', back: 'Atrás', forward: 'Adelante', create: 'Crear', search: 'Buscar', toggleSidebar: 'Barra lateral',
    newSubtask: 'Nueva subtarea', accountMenu: 'Menú de la cuenta', goTo: (l) => `Ir a ${l}`,
    kinds: { task: 'Tarea', goal: 'Objetivo', habit: 'Hábito', reward: 'Recompensa', block: 'Bloque de agenda', template: 'Plantilla de día' },
    openOnLaunch: 'Abrir al iniciar', replaceWith: 'Reemplazar por', notFound: 'Esta página no existe', notFoundHint: 'Puede que la dirección esté mal escrita o que la página se haya movido.',
    goHome: 'Ir a Hoy', emptyTitle: 'Aún no hay nada', emptyHint: 'Esta pantalla llegará pronto.', missing: 'No encontrado', mainMenu: 'Menú principal', breadcrumbs: 'Ruta de navegación', skipToContent: 'Ir al contenido',
  },
};

// ---- navigation labels ----

export type NavLabelKey = 'today' | 'tasks' | 'schedule' | 'habits' | 'goals' | 'rewards' | 'stats' | 'agent';
export type SectionKey = 'goals' | 'tasks' | 'habits' | 'rewards';

/** The main entries, in menu order. */
export const NAV_LABELS: TextTable<Record<NavLabelKey, string>> = {
  en: { today: 'Today', tasks: 'Tasks', schedule: 'Schedule', habits: 'Habits', goals: 'Goals', rewards: 'Rewards', stats: 'Stats', agent: 'Agent' },
  ru: { today: 'Сегодня', tasks: 'Задачи', schedule: 'Расписание', habits: 'Привычки', goals: 'Цели', rewards: 'Награды', stats: 'Статистика', agent: 'Агент' },
  uk: { today: 'Сьогодні', tasks: 'Завдання', schedule: 'Розклад', habits: 'Звички', goals: 'Цілі', rewards: 'Нагороди', stats: 'Статистика', agent: 'Агент' },
  ro: { today: 'Azi', tasks: 'Sarcini', schedule: 'Program', habits: 'Obiceiuri', goals: 'Obiective', rewards: 'Recompense', stats: 'Statistici', agent: 'Agent' },
  de: { today: 'Heute', tasks: 'Aufgaben', schedule: 'Zeitplan', habits: 'Gewohnheiten', goals: 'Ziele', rewards: 'Belohnungen', stats: 'Statistik', agent: 'Agent' },
  fr: { today: "Aujourd'hui", tasks: 'Tâches', schedule: 'Planning', habits: 'Habitudes', goals: 'Objectifs', rewards: 'Récompenses', stats: 'Statistiques', agent: 'Agent' },
  es: { today: 'Hoy', tasks: 'Tareas', schedule: 'Agenda', habits: 'Hábitos', goals: 'Objetivos', rewards: 'Recompensas', stats: 'Estadísticas', agent: 'Agente' },
};
/** The lower entries. */
export const BOTTOM_LABELS: TextTable<Record<'settings' | 'profile', string>> = {
  en: { settings: 'Settings', profile: 'Profile' },
  ru: { settings: 'Настройки', profile: 'Профиль' },
  uk: { settings: 'Налаштування', profile: 'Профіль' },
  ro: { settings: 'Setări', profile: 'Profil' },
  de: { settings: 'Einstellungen', profile: 'Profil' },
  fr: { settings: 'Réglages', profile: 'Profil' },
  es: { settings: 'Ajustes', profile: 'Perfil' },
};

// Single labels of titles and menus.
export const ARCHIVE_LABEL: TextTable<string> = { en: 'Archive', ru: 'Архив', uk: 'Архів', ro: 'Arhivă', de: 'Archiv', fr: 'Archives', es: 'Archivo' };
export const PROGRESS_LABEL: TextTable<string> = { en: 'Progress', ru: 'Прогресс', uk: 'Прогрес', ro: 'Progres', de: 'Fortschritt', fr: 'Progrès', es: 'Progreso' };
export const ACCOUNT_LABEL: TextTable<string> = { en: 'Account', ru: 'Аккаунт', uk: 'Обліковий запис', ro: 'Cont', de: 'Konto', fr: 'Compte', es: 'Cuenta' };
export const GUIDE_LABEL: TextTable<string> = { en: 'Guide', ru: 'Руководство', uk: 'Посібник', ro: 'Ghid', de: 'Anleitung', fr: 'Guide', es: 'Guía' };
export const SPHERES_LABEL: TextTable<string> = { en: 'Spheres', ru: 'Сферы', uk: 'Сфери', ro: 'Sfere', de: 'Bereiche', fr: 'Sphères', es: 'Esferas' };
export const ABOUT_LABEL: TextTable<string> = { en: 'About tallowind', ru: 'О tallowind', uk: 'Про tallowind', ro: 'Despre tallowind', de: 'Über tallowind', fr: 'À propos de tallowind', es: 'Acerca de tallowind' };
export const LICENSES_LABEL: TextTable<string> = { en: 'Licenses', ru: 'Лицензии', uk: 'Ліцензії', ro: 'Licențe', de: 'Lizenzen', fr: 'Licences', es: 'Licencias' };
export const DELETE_ACCOUNT_LABEL: TextTable<string> = { en: 'Delete account', ru: 'Удалить аккаунт', uk: 'Видалити обліковий запис', ro: 'Șterge contul', de: 'Konto löschen', fr: 'Supprimer le compte', es: 'Eliminar cuenta' };
export const NEW_LABEL: TextTable<string> = { en: 'New', ru: 'Новое', uk: 'Нове', ro: 'Nou', de: 'Neu', fr: 'Nouveau', es: 'Nuevo' };
export const STAGE_LABEL: TextTable<string> = { en: 'Stage', ru: 'Этап', uk: 'Етап', ro: 'Etapă', de: 'Etappe', fr: 'Étape', es: 'Etapa' };

/** One item of each section, as the title of its page. */
export const ITEM_LABEL: TextTable<Record<SectionKey, string>> = {
  en: { goals: 'Goal', tasks: 'Task', habits: 'Habit', rewards: 'Reward' },
  ru: { goals: 'Цель', tasks: 'Задача', habits: 'Привычка', rewards: 'Награда' },
  uk: { goals: 'Ціль', tasks: 'Завдання', habits: 'Звичка', rewards: 'Нагорода' },
  ro: { goals: 'Obiectiv', tasks: 'Sarcină', habits: 'Obicei', rewards: 'Recompensă' },
  de: { goals: 'Ziel', tasks: 'Aufgabe', habits: 'Gewohnheit', rewards: 'Belohnung' },
  fr: { goals: 'Objectif', tasks: 'Tâche', habits: 'Habitude', rewards: 'Récompense' },
  es: { goals: 'Objetivo', tasks: 'Tarea', habits: 'Hábito', rewards: 'Recompensa' },
};
/** The title of each section's creation form. */
export const NEW_ITEM_LABEL: TextTable<Record<SectionKey, string>> = {
  en: { goals: 'New goal', tasks: 'New task', habits: 'New habit', rewards: 'New reward' },
  ru: { goals: 'Новая цель', tasks: 'Новая задача', habits: 'Новая привычка', rewards: 'Новая награда' },
  uk: { goals: 'Нова ціль', tasks: 'Нове завдання', habits: 'Нова звичка', rewards: 'Нова нагорода' },
  ro: { goals: 'Obiectiv nou', tasks: 'Sarcină nouă', habits: 'Obicei nou', rewards: 'Recompensă nouă' },
  de: { goals: 'Neues Ziel', tasks: 'Neue Aufgabe', habits: 'Neue Gewohnheit', rewards: 'Neue Belohnung' },
  fr: { goals: 'Nouvel objectif', tasks: 'Nouvelle tâche', habits: 'Nouvelle habitude', rewards: 'Nouvelle récompense' },
  es: { goals: 'Nuevo objetivo', tasks: 'Nueva tarea', habits: 'Nuevo hábito', rewards: 'Nueva recompensa' },
};
