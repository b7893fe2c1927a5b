// Texts of the about and licences screens, in all seven locales. {v} and {year}, {names} are filled in.
import type { TextTable } from '@/i18n';

export { fill } from '@/i18n';

const EN = {
  title: 'About tallowind', version: 'Version {v}', tagline: 'A life tracker that runs as a game.', madeBy: 'Made by', contact: 'Contact',
  contactDesc: 'Questions, bugs and ideas', openSource: 'Open-source licenses', licenses: 'Licenses', licensesDesc: 'tallowind is built with open-source software and fonts.',
  notice: '© {year} {names}', fonts: 'Fonts', web: 'Packages of the app', host: 'Libraries of the desktop program', failed: 'Could not load the license list.',
  loading: 'Loading the license list',
};
type Texts = typeof EN;

export const ABOUT_TEXT: TextTable<Texts> = {
  en: EN,
  ru: {
    title: 'О tallowind', version: 'Версия {v}', tagline: 'Трекер жизни, устроенный как игра.', madeBy: 'Создатели', contact: 'Связь',
    contactDesc: 'Вопросы, ошибки и идеи', openSource: 'Лицензии открытого ПО', licenses: 'Лицензии', licensesDesc: 'tallowind построен на открытом ПО и шрифтах.',
    notice: '© {year} {names}', fonts: 'Шрифты', web: 'Пакеты приложения', host: 'Библиотеки настольной программы', failed: 'Не удалось загрузить список лицензий.',
    loading: 'Загрузка списка лицензий',
  },
  uk: {
    title: 'Про tallowind', version: 'Версія {v}', tagline: 'Трекер життя, що працює як гра.', madeBy: 'Автори', contact: 'Звʼязок',
    contactDesc: 'Питання, помилки та ідеї', openSource: 'Ліцензії відкритого ПЗ', licenses: 'Ліцензії', licensesDesc: 'tallowind побудовано на відкритому ПЗ і шрифтах.',
    notice: '© {year} {names}', fonts: 'Шрифти', web: 'Пакети застосунку', host: 'Бібліотеки настільної програми', failed: 'Не вдалося завантажити список ліцензій.',
    loading: 'Завантаження списку ліцензій',
  },
  ro: {
    title: 'Despre tallowind', version: 'Versiunea {v}', tagline: 'Un tracker al vieții care funcționează ca un joc.', madeBy: 'Realizat de', contact: 'Contact',
    contactDesc: 'Întrebări, erori și idei', openSource: 'Licențe open-source', licenses: 'Licențe', licensesDesc: 'tallowind este construit cu software și fonturi open-source.',
    notice: '© {year} {names}', fonts: 'Fonturi', web: 'Pachetele aplicației', host: 'Bibliotecile programului desktop', failed: 'Lista de licențe nu a putut fi încărcată.',
    loading: 'Se încarcă lista de licențe',
  },
  de: {
    title: 'Über tallowind', version: 'Version {v}', tagline: 'Ein Lebens-Tracker, der wie ein Spiel läuft.', madeBy: 'Gemacht von', contact: 'Kontakt',
    contactDesc: 'Fragen, Fehler und Ideen', openSource: 'Open-Source-Lizenzen', licenses: 'Lizenzen', licensesDesc: 'tallowind ist mit Open-Source-Software und -Schriften gebaut.',
    notice: '© {year} {names}', fonts: 'Schriften', web: 'Pakete der App', host: 'Bibliotheken des Desktop-Programms', failed: 'Die Lizenzliste konnte nicht geladen werden.',
    loading: 'Lizenzliste wird geladen',
  },
  fr: {
    title: 'À propos de tallowind', version: 'Version {v}', tagline: 'Un suivi de vie qui fonctionne comme un jeu.', madeBy: 'Réalisé par', contact: 'Contact',
    contactDesc: 'Questions, bugs et idées', openSource: 'Licences open source', licenses: 'Licences', licensesDesc: 'tallowind est construit avec des logiciels et des polices open source.',
    notice: '© {year} {names}', fonts: 'Polices', web: "Paquets de l'application", host: 'Bibliothèques du programme de bureau', failed: "Impossible de charger la liste des licences.",
    loading: 'Chargement de la liste des licences',
  },
  es: {
    title: 'Acerca de tallowind', version: 'Versión {v}', tagline: 'Un registro de vida que funciona como un juego.', madeBy: 'Hecho por', contact: 'Contacto',
    contactDesc: 'Preguntas, errores e ideas', openSource: 'Licencias de código abierto', licenses: 'Licencias', licensesDesc: 'tallowind está hecho con software y fuentes de código abierto.',
    notice: '© {year} {names}', fonts: 'Fuentes', web: 'Paquetes de la aplicación', host: 'Bibliotecas del programa de escritorio', failed: 'No se pudo cargar la lista de licencias.',
    loading: 'Cargando la lista de licencias',
  },
};
