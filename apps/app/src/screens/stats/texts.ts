// Texts of the statistics screen, in all seven locales. {name} marks a value filled in.
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

/** The period switch, shared with the profile's growth card. */
export const PERIOD_TEXT: TextTable<{ d7: string; d30: string; period: string }> = {
  en: { d7: '7 days', d30: '30 days', period: 'Period' },
  ru: { d7: '7 дней', d30: '30 дней', period: 'Период' },
  uk: { d7: '7 днів', d30: '30 днів', period: 'Період' },
  ro: { d7: '7 zile', d30: '30 de zile', period: 'Perioadă' },
  de: { d7: '7 Tage', d30: '30 Tage', period: 'Zeitraum' },
  fr: { d7: '7 jours', d30: '30 jours', period: 'Période' },
  es: { d7: '7 días', d30: '30 días', period: 'Periodo' },
};

/** The empty state shared with the profile's growth card. */
export const NO_STATS_TEXT: TextTable<{ title: string; subtitle: string }> = {
  en: { title: 'No stats yet', subtitle: 'This is where XP by day, sphere balance, and honest task numbers will show up' },
  ru: { title: 'Статистики пока нет', subtitle: 'Здесь появятся XP по дням, баланс сфер и честные цифры по задачам' },
  uk: { title: 'Статистики поки немає', subtitle: 'Тут з’являться XP за днями, баланс сфер і чесні цифри щодо завдань' },
  ro: { title: 'Încă nu ai statistici', subtitle: 'Aici vor apărea XP pe zile, echilibrul sferelor și cifre sincere despre sarcini' },
  de: { title: 'Noch keine Statistik', subtitle: 'Hier erscheinen XP pro Tag, die Balance der Bereiche und ehrliche Zahlen zu deinen Aufgaben' },
  fr: { title: 'Pas encore de statistiques', subtitle: 'Ici apparaîtront les XP par jour, l\'équilibre des sphères et des chiffres honnêtes sur vos tâches' },
  es: { title: 'Aún no hay estadísticas', subtitle: 'Aquí aparecerán los XP por día, el equilibrio de esferas y cifras honestas de tus tareas' },
};

const EN = {
  title: 'Stats', xp: 'XP', xpPerDay: 'XP per day', sphereBalance: 'Sphere balance', noXp: 'No XP yet', untouched: '{name}: untouched for 30 days',
  deadlines: 'Deadlines', noDeadlines: 'No finished tasks with a deadline yet: on time vs late shows up here', onTimeLate: '{onTime} on time, {late} late',
  tasks: 'Tasks', created: 'Created in period', done: 'Done', doneVsCreated: 'Done vs created', avgDifficulty: 'Average difficulty',
  quality: 'Quality', noRatings: 'No ratings yet', rough: 'Rough {percent}', ratingNote: 'Rating does not affect XP',
  currency: 'Currency', totalXp: 'Total XP', coins: 'Coins', held: 'Held',
};
export const STATS_TEXT: TextTable<typeof EN> = {
  en: EN,
  ru: {
    title: 'Статистика', xp: 'XP', xpPerDay: 'XP по дням', sphereBalance: 'Баланс сфер', noXp: 'Пока нет XP', untouched: '{name}: без внимания 30 дней',
    deadlines: 'Дедлайны', noDeadlines: 'Пока нет завершённых задач с дедлайном: здесь появится «вовремя или с опозданием»', onTimeLate: '{onTime} вовремя, {late} с опозданием',
    tasks: 'Задачи', created: 'Создано за период', done: 'Выполнено', doneVsCreated: 'Выполнено к созданным', avgDifficulty: 'Средняя сложность',
    quality: 'Качество', noRatings: 'Оценок пока нет', rough: 'Тяжело {percent}', ratingNote: 'Оценка не влияет на XP',
    currency: 'Валюта', totalXp: 'Всего XP', coins: 'Монеты', held: 'Удержано',
  },
  uk: {
    title: 'Статистика', xp: 'XP', xpPerDay: 'XP за днями', sphereBalance: 'Баланс сфер', noXp: 'Поки немає XP', untouched: '{name}: без уваги 30 днів',
    deadlines: 'Дедлайни', noDeadlines: 'Поки немає завершених завдань із дедлайном: тут з’явиться «вчасно чи із запізненням»', onTimeLate: '{onTime} вчасно, {late} із запізненням',
    tasks: 'Завдання', created: 'Створено за період', done: 'Виконано', doneVsCreated: 'Виконано до створених', avgDifficulty: 'Середня складність',
    quality: 'Якість', noRatings: 'Оцінок поки немає', rough: 'Важко {percent}', ratingNote: 'Оцінка не впливає на XP',
    currency: 'Валюта', totalXp: 'Усього XP', coins: 'Монети', held: 'Утримано',
  },
  ro: {
    title: 'Statistici', xp: 'XP', xpPerDay: 'XP pe zi', sphereBalance: 'Echilibrul sferelor', noXp: 'Încă nu ai XP', untouched: '{name}: neatinsă de 30 de zile',
    deadlines: 'Termene', noDeadlines: 'Încă nu ai sarcini terminate cu termen: la timp sau cu întârziere apare aici', onTimeLate: '{onTime} la timp, {late} cu întârziere',
    tasks: 'Sarcini', created: 'Create în perioadă', done: 'Terminate', doneVsCreated: 'Terminate față de create', avgDifficulty: 'Dificultate medie',
    quality: 'Calitate', noRatings: 'Încă nu ai evaluări', rough: 'Greu {percent}', ratingNote: 'Evaluarea nu schimbă XP',
    currency: 'Monedă', totalXp: 'XP total', coins: 'Monede', held: 'Reținut',
  },
  de: {
    title: 'Statistik', xp: 'XP', xpPerDay: 'XP pro Tag', sphereBalance: 'Balance der Bereiche', noXp: 'Noch keine XP', untouched: '{name}: seit 30 Tagen unberührt',
    deadlines: 'Fristen', noDeadlines: 'Noch keine erledigten Aufgaben mit Frist: pünktlich gegen verspätet erscheint hier', onTimeLate: '{onTime} pünktlich, {late} verspätet',
    tasks: 'Aufgaben', created: 'Im Zeitraum erstellt', done: 'Erledigt', doneVsCreated: 'Erledigt zu erstellt', avgDifficulty: 'Mittlere Schwierigkeit',
    quality: 'Qualität', noRatings: 'Noch keine Bewertungen', rough: 'Holprig {percent}', ratingNote: 'Die Bewertung ändert keine XP',
    currency: 'Währung', totalXp: 'XP gesamt', coins: 'Münzen', held: 'Zurückgehalten',
  },
  fr: {
    title: 'Statistiques', xp: 'XP', xpPerDay: 'XP par jour', sphereBalance: 'Équilibre des sphères', noXp: 'Pas encore d\'XP', untouched: '{name} : délaissée depuis 30 jours',
    deadlines: 'Échéances', noDeadlines: 'Aucune tâche terminée avec échéance : à l\'heure ou en retard s\'affichera ici', onTimeLate: '{onTime} à l\'heure, {late} en retard',
    tasks: 'Tâches', created: 'Créées sur la période', done: 'Terminées', doneVsCreated: 'Terminées / créées', avgDifficulty: 'Difficulté moyenne',
    quality: 'Qualité', noRatings: 'Pas encore de notes', rough: 'Difficile {percent}', ratingNote: 'La note ne change pas les XP',
    currency: 'Monnaie', totalXp: 'XP total', coins: 'Pièces', held: 'Retenu',
  },
  es: {
    title: 'Estadísticas', xp: 'XP', xpPerDay: 'XP por día', sphereBalance: 'Equilibrio de esferas', noXp: 'Aún no hay XP', untouched: '{name}: sin tocar en 30 días',
    deadlines: 'Plazos', noDeadlines: 'Aún no hay tareas terminadas con plazo: a tiempo o tarde aparecerá aquí', onTimeLate: '{onTime} a tiempo, {late} tarde',
    tasks: 'Tareas', created: 'Creadas en el periodo', done: 'Hechas', doneVsCreated: 'Hechas frente a creadas', avgDifficulty: 'Dificultad media',
    quality: 'Calidad', noRatings: 'Aún no hay valoraciones', rough: 'Difícil {percent}', ratingNote: 'La valoración no cambia los XP',
    currency: 'Moneda', totalXp: 'XP total', coins: 'Monedas', held: 'Retenido',
  },
};
