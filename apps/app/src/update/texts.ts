// What the update card shows for each state of the update store, in all seven locales.
import { t, type TextTable } from '@/i18n';
import type { UpdateState } from './store';

interface CardTexts {
  downloadFailed: string;
  installFailed: string;
  tryAgain: string;
  versionReady: string;
  takesAMinute: string;
  update: string;
  downloading: string;
  installing: string;
  restartToFinish: string;
  couldNotRestart: string;
  restart: string;
}

const TEXT: TextTable<CardTexts> = {
  en: {
    downloadFailed: 'Download failed', installFailed: 'Installation failed', tryAgain: 'Try again', versionReady: 'Version {v} is ready',
    takesAMinute: 'Updating takes about a minute', update: 'Update', downloading: 'Downloading update...', installing: 'Installing...',
    restartToFinish: 'Restart to finish updating', couldNotRestart: 'Could not restart. Try again', restart: 'Restart',
  },
  ru: {
    downloadFailed: 'Загрузка не удалась', installFailed: 'Установка не удалась', tryAgain: 'Повторить', versionReady: 'Версия {v} готова',
    takesAMinute: 'Обновление займёт около минуты', update: 'Обновить', downloading: 'Загрузка обновления...', installing: 'Установка...',
    restartToFinish: 'Перезапустите, чтобы завершить обновление', couldNotRestart: 'Не удалось перезапустить. Попробуйте ещё раз', restart: 'Перезапустить',
  },
  uk: {
    downloadFailed: 'Завантаження не вдалося', installFailed: 'Встановлення не вдалося', tryAgain: 'Повторити', versionReady: 'Версія {v} готова',
    takesAMinute: 'Оновлення триває близько хвилини', update: 'Оновити', downloading: 'Завантаження оновлення...', installing: 'Встановлення...',
    restartToFinish: 'Перезапустіть, щоб завершити оновлення', couldNotRestart: 'Не вдалося перезапустити. Спробуйте ще раз', restart: 'Перезапустити',
  },
  ro: {
    downloadFailed: 'Descărcarea a eșuat', installFailed: 'Instalarea a eșuat', tryAgain: 'Încearcă din nou', versionReady: 'Versiunea {v} este gata',
    takesAMinute: 'Actualizarea durează cam un minut', update: 'Actualizează', downloading: 'Se descarcă actualizarea...', installing: 'Se instalează...',
    restartToFinish: 'Repornește pentru a termina actualizarea', couldNotRestart: 'Repornirea nu a reușit. Încearcă din nou', restart: 'Repornește',
  },
  de: {
    downloadFailed: 'Download fehlgeschlagen', installFailed: 'Installation fehlgeschlagen', tryAgain: 'Erneut versuchen', versionReady: 'Version {v} ist bereit',
    takesAMinute: 'Das Update dauert etwa eine Minute', update: 'Aktualisieren', downloading: 'Update wird geladen...', installing: 'Wird installiert...',
    restartToFinish: 'Neu starten, um das Update abzuschließen', couldNotRestart: 'Neustart fehlgeschlagen. Erneut versuchen', restart: 'Neu starten',
  },
  fr: {
    downloadFailed: 'Échec du téléchargement', installFailed: 'Échec de l’installation', tryAgain: 'Réessayer', versionReady: 'La version {v} est prête',
    takesAMinute: 'La mise à jour prend environ une minute', update: 'Mettre à jour', downloading: 'Téléchargement de la mise à jour...', installing: 'Installation...',
    restartToFinish: 'Redémarrez pour terminer la mise à jour', couldNotRestart: 'Redémarrage impossible. Réessayez', restart: 'Redémarrer',
  },
  es: {
    downloadFailed: 'La descarga falló', installFailed: 'La instalación falló', tryAgain: 'Reintentar', versionReady: 'La versión {v} está lista',
    takesAMinute: 'Actualizar lleva cerca de un minuto', update: 'Actualizar', downloading: 'Descargando la actualización...', installing: 'Instalando...',
    restartToFinish: 'Reinicia para terminar la actualización', couldNotRestart: 'No se pudo reiniciar. Inténtalo de nuevo', restart: 'Reiniciar',
  },
};

export interface UpdateCard {
  title: string;
  subtitle?: string;
  percent?: number;
  percentLabel?: string;
  action?: { kind: 'update' | 'restart'; label: string };
}

export const installingLabel = (locale: unknown) => t(TEXT, locale).installing;

export function cardContent(s: Pick<UpdateState, 'phase' | 'version' | 'progress' | 'error'>, locale: unknown): UpdateCard | null {
  const tx = t(TEXT, locale);
  const ready = (v: string) => tx.versionReady.replace('{v}', v);
  switch (s.phase) {
    case 'available':
      if (s.error === 'download') return { title: tx.downloadFailed, action: { kind: 'update', label: tx.tryAgain } };
      if (s.error === 'install') return { title: tx.installFailed, action: { kind: 'update', label: tx.tryAgain } };
      return s.version ? { title: ready(s.version), subtitle: tx.takesAMinute, action: { kind: 'update', label: tx.update } } : null;
    case 'checking':
      return s.version ? { title: ready(s.version), subtitle: tx.takesAMinute } : null;
    case 'downloading': {
      if (s.progress === null) return { title: tx.downloading, percent: 0 };
      const percent = Math.round(100 * Math.min(1, Math.max(0, s.progress)));
      return { title: tx.downloading, percent, percentLabel: `${percent}%` };
    }
    case 'installing':
      return { title: tx.installing };
    case 'ready':
      return {
        title: s.version ? ready(s.version) : tx.restartToFinish,
        subtitle: s.error === 'install' ? tx.couldNotRestart : tx.restartToFinish,
        action: { kind: 'restart', label: tx.restart },
      };
    default:
      return null;
  }
}
