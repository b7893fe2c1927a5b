// Texts of the profile screen, in all seven locales. {name} marks a value filled in.
import type { TextTable } from '@/i18n';
import type { PluralForms } from '@/rules';
import type { AchievementId } from './logic';

export { fill } from '@/i18n';

export const DAY_FORMS: PluralForms = {
  en: ['day', 'days'], ru: ['день', 'дня', 'дней'], uk: ['день', 'дні', 'днів'], ro: ['zi', 'zile'], de: ['Tag', 'Tage'], fr: ['jour', 'jours'], es: ['día', 'días'],
};

const EN = {
  title: 'Profile', addName: 'Add your name', level: 'Level', xpLine: '{into} / {next} XP', remaining: '{remaining} XP to Lvl. {level}',
  totalXp: 'Total XP', editProfile: 'Edit profile', growth: 'XP growth', graph: 'Graph', candles: 'Candles', bySphere: 'XP by sphere, all time',
  noXp: 'No XP yet', statistics: 'Statistics', coins: 'Coins', goalsCompleted: 'Goals completed', tasksClosed: 'Tasks closed',
  activeGoals: 'Active goals', activeHabits: 'Active habits', achievements: 'Achievements', earnedOf: '{earned} / {all}',
  progressOf: '{progress} / {target}', nameTitle: 'Name', namePlaceholder: 'What should we call you?', cancel: 'Cancel', save: 'Save',
  levelRing: 'Level {level}, {percent} of the way to the next', streak: 'Best running streak', growthChart: 'XP growth', earned: 'earned',
};
export const PROFILE_TEXT: TextTable<typeof EN> = {
  en: EN,
  ru: {
    title: 'Профиль', addName: 'Добавьте имя', level: 'Уровень', xpLine: '{into} / {next} XP', remaining: 'До Ур. {level} осталось {remaining} XP',
    totalXp: 'Всего XP', editProfile: 'Изменить профиль', growth: 'Рост XP', graph: 'График', candles: 'Свечи', bySphere: 'XP по сферам за всё время',
    noXp: 'Пока нет XP', statistics: 'Статистика', coins: 'Монеты', goalsCompleted: 'Целей завершено', tasksClosed: 'Задач закрыто',
    activeGoals: 'Активные цели', activeHabits: 'Активные привычки', achievements: 'Достижения', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Имя', namePlaceholder: 'Как вас называть?', cancel: 'Отмена', save: 'Сохранить',
    levelRing: 'Уровень {level}, до следующего пройдено {percent}', streak: 'Лучшая текущая серия', growthChart: 'Рост XP', earned: 'получено',
  },
  uk: {
    title: 'Профіль', addName: 'Додайте ім’я', level: 'Рівень', xpLine: '{into} / {next} XP', remaining: 'До Рів. {level} залишилось {remaining} XP',
    totalXp: 'Усього XP', editProfile: 'Змінити профіль', growth: 'Зростання XP', graph: 'Графік', candles: 'Свічки', bySphere: 'XP за сферами за весь час',
    noXp: 'Поки немає XP', statistics: 'Статистика', coins: 'Монети', goalsCompleted: 'Цілей завершено', tasksClosed: 'Завдань закрито',
    activeGoals: 'Активні цілі', activeHabits: 'Активні звички', achievements: 'Досягнення', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Ім’я', namePlaceholder: 'Як вас називати?', cancel: 'Скасувати', save: 'Зберегти',
    levelRing: 'Рівень {level}, до наступного пройдено {percent}', streak: 'Найкраща поточна серія', growthChart: 'Зростання XP', earned: 'отримано',
  },
  ro: {
    title: 'Profil', addName: 'Adaugă-ți numele', level: 'Nivel', xpLine: '{into} / {next} XP', remaining: '{remaining} XP până la nivelul {level}',
    totalXp: 'XP total', editProfile: 'Editează profilul', growth: 'Creșterea XP', graph: 'Grafic', candles: 'Lumânări', bySphere: 'XP pe sfere, din totdeauna',
    noXp: 'Încă nu ai XP', statistics: 'Statistici', coins: 'Monede', goalsCompleted: 'Obiective finalizate', tasksClosed: 'Sarcini încheiate',
    activeGoals: 'Obiective active', activeHabits: 'Obiceiuri active', achievements: 'Realizări', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Nume', namePlaceholder: 'Cum să-ți spunem?', cancel: 'Anulează', save: 'Salvează',
    levelRing: 'Nivelul {level}, {percent} până la următorul', streak: 'Cea mai bună serie în curs', growthChart: 'Creșterea XP', earned: 'obținută',
  },
  de: {
    title: 'Profil', addName: 'Namen hinzufügen', level: 'Level', xpLine: '{into} / {next} XP', remaining: 'Noch {remaining} XP bis Level {level}',
    totalXp: 'XP gesamt', editProfile: 'Profil bearbeiten', growth: 'XP-Wachstum', graph: 'Graph', candles: 'Kerzen', bySphere: 'XP nach Bereich, gesamt',
    noXp: 'Noch keine XP', statistics: 'Statistik', coins: 'Münzen', goalsCompleted: 'Ziele erreicht', tasksClosed: 'Aufgaben erledigt',
    activeGoals: 'Aktive Ziele', activeHabits: 'Aktive Gewohnheiten', achievements: 'Erfolge', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Name', namePlaceholder: 'Wie sollen wir dich nennen?', cancel: 'Abbrechen', save: 'Speichern',
    levelRing: 'Level {level}, {percent} bis zum nächsten', streak: 'Beste laufende Serie', growthChart: 'XP-Wachstum', earned: 'erreicht',
  },
  fr: {
    title: 'Profil', addName: 'Ajoutez votre nom', level: 'Niveau', xpLine: '{into} / {next} XP', remaining: 'Encore {remaining} XP avant le niveau {level}',
    totalXp: 'XP total', editProfile: 'Modifier le profil', growth: 'Croissance des XP', graph: 'Courbe', candles: 'Bougies', bySphere: 'XP par sphère, depuis le début',
    noXp: 'Pas encore d\'XP', statistics: 'Statistiques', coins: 'Pièces', goalsCompleted: 'Objectifs atteints', tasksClosed: 'Tâches terminées',
    activeGoals: 'Objectifs actifs', activeHabits: 'Habitudes actives', achievements: 'Succès', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Nom', namePlaceholder: 'Comment vous appeler ?', cancel: 'Annuler', save: 'Enregistrer',
    levelRing: 'Niveau {level}, {percent} du chemin vers le suivant', streak: 'Meilleure série en cours', growthChart: 'Croissance des XP', earned: 'obtenu',
  },
  es: {
    title: 'Perfil', addName: 'Añade tu nombre', level: 'Nivel', xpLine: '{into} / {next} XP', remaining: 'Te faltan {remaining} XP para el nivel {level}',
    totalXp: 'XP total', editProfile: 'Editar perfil', growth: 'Crecimiento de XP', graph: 'Gráfico', candles: 'Velas', bySphere: 'XP por esfera, desde siempre',
    noXp: 'Aún no hay XP', statistics: 'Estadísticas', coins: 'Monedas', goalsCompleted: 'Objetivos completados', tasksClosed: 'Tareas cerradas',
    activeGoals: 'Objetivos activos', activeHabits: 'Hábitos activos', achievements: 'Logros', earnedOf: '{earned} / {all}',
    progressOf: '{progress} / {target}', nameTitle: 'Nombre', namePlaceholder: '¿Cómo te llamamos?', cancel: 'Cancelar', save: 'Guardar',
    levelRing: 'Nivel {level}, {percent} del camino al siguiente', streak: 'Mejor racha en curso', growthChart: 'Crecimiento de XP', earned: 'conseguido',
  },
};

type AchievementText = Record<AchievementId, { title: string; description: string }>;
/** {hour} is the early-bird hour in the user's time format. */
export const ACHIEVEMENT_TEXT: TextTable<AchievementText> = {
  en: {
    'first-goal': { title: 'First goal', description: 'Close your first goal' },
    marathoner: { title: 'Marathoner', description: 'A 30-day streak' },
    'early-bird': { title: 'Early bird', description: '20 tasks before {hour}' },
    perfectionist: { title: 'Perfectionist', description: '50 tasks rated "great"' },
    strategist: { title: 'Strategist', description: 'A plan with 5 stages' },
    collector: { title: 'Collector', description: 'Save up 1000 coins' },
    'iron-will': { title: 'Iron will', description: 'A 100-day streak' },
    'master-of-focus': { title: 'Master of focus', description: '10 stages closed with XP held' },
  },
  ru: {
    'first-goal': { title: 'Первая цель', description: 'Завершите первую цель' },
    marathoner: { title: 'Марафонец', description: 'Серия в 30 дней' },
    'early-bird': { title: 'Ранняя пташка', description: '20 задач до {hour}' },
    perfectionist: { title: 'Перфекционист', description: '50 задач с оценкой «отлично»' },
    strategist: { title: 'Стратег', description: 'План из 5 этапов' },
    collector: { title: 'Коллекционер', description: 'Накопите 1000 монет' },
    'iron-will': { title: 'Железная воля', description: 'Серия в 100 дней' },
    'master-of-focus': { title: 'Мастер фокуса', description: '10 этапов закрыто с удержанием XP' },
  },
  uk: {
    'first-goal': { title: 'Перша ціль', description: 'Завершіть першу ціль' },
    marathoner: { title: 'Марафонець', description: 'Серія у 30 днів' },
    'early-bird': { title: 'Рання пташка', description: '20 завдань до {hour}' },
    perfectionist: { title: 'Перфекціоніст', description: '50 завдань з оцінкою «чудово»' },
    strategist: { title: 'Стратег', description: 'План із 5 етапів' },
    collector: { title: 'Колекціонер', description: 'Накопичте 1000 монет' },
    'iron-will': { title: 'Залізна воля', description: 'Серія у 100 днів' },
    'master-of-focus': { title: 'Майстер фокусу', description: '10 етапів закрито з утриманням XP' },
  },
  ro: {
    'first-goal': { title: 'Primul obiectiv', description: 'Finalizează primul obiectiv' },
    marathoner: { title: 'Maratonist', description: 'O serie de 30 de zile' },
    'early-bird': { title: 'Matinal', description: '20 de sarcini înainte de {hour}' },
    perfectionist: { title: 'Perfecționist', description: '50 de sarcini evaluate „excelent”' },
    strategist: { title: 'Strateg', description: 'Un plan cu 5 etape' },
    collector: { title: 'Colecționar', description: 'Strânge 1000 de monede' },
    'iron-will': { title: 'Voință de fier', description: 'O serie de 100 de zile' },
    'master-of-focus': { title: 'Maestrul concentrării', description: '10 etape încheiate cu XP reținut' },
  },
  de: {
    'first-goal': { title: 'Erstes Ziel', description: 'Erreiche dein erstes Ziel' },
    marathoner: { title: 'Marathonläufer', description: 'Eine Serie von 30 Tagen' },
    'early-bird': { title: 'Frühaufsteher', description: '20 Aufgaben vor {hour}' },
    perfectionist: { title: 'Perfektionist', description: '50 Aufgaben mit „Super“ bewertet' },
    strategist: { title: 'Stratege', description: 'Ein Plan mit 5 Etappen' },
    collector: { title: 'Sammler', description: 'Spare 1000 Münzen an' },
    'iron-will': { title: 'Eiserner Wille', description: 'Eine Serie von 100 Tagen' },
    'master-of-focus': { title: 'Meister des Fokus', description: '10 Etappen mit zurückgehaltenen XP abgeschlossen' },
  },
  fr: {
    'first-goal': { title: 'Premier objectif', description: 'Atteignez votre premier objectif' },
    marathoner: { title: 'Marathonien', description: 'Une série de 30 jours' },
    'early-bird': { title: 'Lève-tôt', description: '20 tâches avant {hour}' },
    perfectionist: { title: 'Perfectionniste', description: '50 tâches notées « excellent »' },
    strategist: { title: 'Stratège', description: 'Un plan en 5 étapes' },
    collector: { title: 'Collectionneur', description: 'Économisez 1000 pièces' },
    'iron-will': { title: 'Volonté de fer', description: 'Une série de 100 jours' },
    'master-of-focus': { title: 'Maître de la concentration', description: '10 étapes closes avec des XP retenus' },
  },
  es: {
    'first-goal': { title: 'Primer objetivo', description: 'Completa tu primer objetivo' },
    marathoner: { title: 'Maratonista', description: 'Una racha de 30 días' },
    'early-bird': { title: 'Madrugador', description: '20 tareas antes de las {hour}' },
    perfectionist: { title: 'Perfeccionista', description: '50 tareas valoradas «genial»' },
    strategist: { title: 'Estratega', description: 'Un plan con 5 etapas' },
    collector: { title: 'Coleccionista', description: 'Ahorra 1000 monedas' },
    'iron-will': { title: 'Voluntad de hierro', description: 'Una racha de 100 días' },
    'master-of-focus': { title: 'Maestro del enfoque', description: '10 etapas cerradas con XP retenido' },
  },
};
