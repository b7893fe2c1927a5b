// Opens the database before the routes render, and stands in for the app shell's database-error
// screen until that exists: the reason (data-db-error), the detail for "unknown", and the recovery
// offer of the browser guards.
import { useEffect, useState, type ReactNode } from 'react';
import { Pressable, Text, View } from 'react-native';
import { initDb } from '@/db/client';
import { onDatabaseFailure } from '@/db/failure';
import {
  autoRetries, countAutoRetry, dbRecovery, errorDetail, requestStartFresh, waitForDbLock, WebStorageUnavailableError,
} from '@/db/storage-guards';
import { isDesktopShell } from './shell';

type State = { phase: 'opening' } | { phase: 'ready' } | { phase: 'failed'; reason: string; detail: string };

function hideSplash() {
  if (typeof document === 'undefined') return;
  const boot = document.getElementById('boot');
  if (!boot) return;
  boot.classList.add('out');
  setTimeout(() => boot.remove(), 320);
}

export function DbGate({ children }: { children: ReactNode }) {
  const [state, setState] = useState<State>({ phase: 'opening' });

  useEffect(() => {
    let live = true;
    initDb().then(
      () => live && setState({ phase: 'ready' }),
      (e: unknown) =>
        live &&
        setState({
          phase: 'failed',
          reason: e instanceof WebStorageUnavailableError ? e.reason : 'unknown',
          detail: errorDetail(e),
        }),
    );
    const off = onDatabaseFailure((f) => live && setState({ phase: 'failed', reason: 'unknown', detail: f.detail }));
    return () => {
      live = false;
      off();
    };
  }, []);

  useEffect(() => {
    if (state.phase !== 'opening') hideSplash();
  }, [state.phase]);

  if (state.phase === 'opening') return null;
  if (state.phase === 'ready') return <>{children}</>;
  return <DbErrorPanel reason={state.reason} detail={state.detail} />;
}

const reload = () => window.location.reload();

function DbErrorPanel({ reason, detail }: { reason: string; detail: string }) {
  const enabled = typeof document !== 'undefined' && !isDesktopShell();
  const offer = dbRecovery(reason, enabled, autoRetries());
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    if (!offer.waitForOtherTab) return;
    let live = true;
    void waitForDbLock().then(() =>
      setTimeout(() => {
        if (live && countAutoRetry()) reload();
      }, 1000),
    );
    return () => {
      live = false;
    };
  }, [offer.waitForOtherTab]);

  return (
    <View
      // @ts-expect-error data attributes are a web-only prop of React Native Web
      dataSet={{ dbError: reason }}
      style={{ flex: 1, alignItems: 'center', justifyContent: 'center', padding: 24, gap: 12 }}
    >
      <Text accessibilityRole="header" style={{ fontSize: 20, fontWeight: '600' }}>
        The local database cannot be opened
      </Text>
      <Text>{reason}</Text>
      {reason === 'unknown' && detail ? <Text style={{ opacity: 0.7 }}>{detail}</Text> : null}
      {offer.tryAgain ? (
        <Pressable accessibilityRole="button" onPress={reload}>
          <Text>Try again</Text>
        </Pressable>
      ) : null}
      {offer.startFresh && !confirming ? (
        <Pressable accessibilityRole="button" onPress={() => setConfirming(true)}>
          <Text>Start fresh</Text>
        </Pressable>
      ) : null}
      {confirming ? (
        <Pressable
          accessibilityRole="button"
          // @ts-expect-error data attributes are a web-only prop of React Native Web
          dataSet={{ confirmStartFresh: '' }}
          onPress={() => {
            requestStartFresh();
            reload();
          }}
        >
          <Text>Set the damaged database aside and start with an empty one</Text>
        </Pressable>
      ) : null}
    </View>
  );
}
