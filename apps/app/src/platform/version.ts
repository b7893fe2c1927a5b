// The application's version, from one place: the app's own configuration (app.json), which the desktop
// host is built with too. In the desktop shell the host's answer wins, as updates compare against it.
import { useEffect, useState } from 'react';
import appConfig from '../../app.json';
import { invoke, isDesktopShell } from './shell';

export const APP_VERSION: string = appConfig.expo.version;

export function useAppVersion(): string {
  const [version, setVersion] = useState(APP_VERSION);
  useEffect(() => {
    if (!isDesktopShell()) return;
    invoke<string>('plugin:app|version').then((v) => typeof v === 'string' && v && setVersion(v), () => {});
  }, []);
  return version;
}
