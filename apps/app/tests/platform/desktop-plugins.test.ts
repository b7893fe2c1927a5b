import { afterEach, describe, expect, it } from 'vitest';
import * as dialog from '@/platform/desktop/dialog';
import * as fs from '@/platform/desktop/fs';
import * as loopback from '@/platform/desktop/loopback';
import * as notification from '@/platform/desktop/notification';
import * as opener from '@/platform/desktop/opener';
import * as processPlugin from '@/platform/desktop/process';
import * as updater from '@/platform/desktop/updater';

type Call = { command: string; args?: object };

// A stand-in for the shell's marker object: records calls, answers from a table, delivers events.
function fakeBridge(answers: Record<string, (args: any) => unknown>) {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(p: unknown) => void>>();
  const emit = (event: string, payload: unknown) => listeners.get(event)?.forEach((h) => h(payload));
  const bridge = {
    invoke: async (command: string, args?: object) => {
      calls.push({ command, args });
      const answer = answers[command];
      if (!answer) throw `Command ${command} not found`;
      return answer({ ...args, emit });
    },
    listen: (event: string, handler: (p: unknown) => void) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return () => listeners.get(event)!.delete(handler);
    },
  };
  (globalThis as any).window = { __TALLOWIND_DESKTOP__: bridge };
  return { calls, emit, listenerCount: (e: string) => listeners.get(e)?.size ?? 0 };
}

afterEach(() => {
  delete (globalThis as any).window;
});

describe('desktop plugin wrappers', () => {
  it('send bytes as base64 and read them back', async () => {
    const bytes = new Uint8Array(70000).map((_, i) => (i * 7) % 256);
    let stored = '';
    const { calls } = fakeBridge({
      'plugin:fs|write_file': (a) => void (stored = a.data),
      'plugin:fs|read_file': () => stored,
    });
    await fs.writeFile('/home/u/export.json', bytes);
    expect(calls[0]).toEqual({ command: 'plugin:fs|write_file', args: { path: '/home/u/export.json', data: stored } });
    expect(Buffer.from(stored, 'base64').equals(bytes)).toBe(true);
    expect(Buffer.from(await fs.readFile('/home/u/export.json')).equals(bytes)).toBe(true);
  });

  it('name each command and its arguments as the shell expects', async () => {
    const { calls } = fakeBridge({
      'plugin:dialog|open': () => '/data',
      'plugin:dialog|save': () => null,
      'plugin:opener|open_url': () => null,
      'plugin:process|restart': () => null,
      'plugin:loopback|start': () => 41234,
      'plugin:loopback|cancel': () => null,
      'plugin:notification|notify': () => null,
      'plugin:notification|request_permission': () => 'granted',
    });
    expect(await dialog.open({ directory: true, title: 'Data folder' })).toBe('/data');
    expect(await dialog.save({ defaultPath: 'backup.json', filters: [{ name: 'Backup', extensions: ['json'] }] })).toBeNull();
    await opener.openUrl('mailto:support@holbrecken.com?subject=Hi');
    await processPlugin.relaunch();
    expect(await loopback.start()).toBe(41234);
    await loopback.cancel(41234);
    await notification.sendNotification({ title: 'Due', body: 'Report', extra: { url: '/tasks/1' } });
    expect(await notification.requestPermission()).toBe('granted');
    expect(calls).toEqual([
      { command: 'plugin:dialog|open', args: { directory: true, title: 'Data folder' } },
      { command: 'plugin:dialog|save', args: { defaultPath: 'backup.json', filters: [{ name: 'Backup', extensions: ['json'] }] } },
      { command: 'plugin:opener|open_url', args: { url: 'mailto:support@holbrecken.com?subject=Hi' } },
      { command: 'plugin:process|restart', args: undefined },
      { command: 'plugin:loopback|start', args: undefined },
      { command: 'plugin:loopback|cancel', args: { port: 41234 } },
      { command: 'plugin:notification|notify', args: { title: 'Due', body: 'Report', extra: { url: '/tasks/1' } } },
      { command: 'plugin:notification|request_permission', args: undefined },
    ]);
  });

  it('turn a host rejection into an Error with its text', async () => {
    fakeBridge({});
    await expect(opener.openUrl('https://example.com')).rejects.toThrow('Command plugin:opener|open_url not found');
  });

  it('pass download events of their own channel and stop listening afterwards', async () => {
    const { calls, listenerCount } = fakeBridge({
      'plugin:updater|check': () => ({ version: '0.1.7', currentVersion: '0.1.6', date: null, body: 'Notes' }),
      'plugin:updater|download': ({ channel, emit }) => {
        const name = updater.downloadEventName(channel);
        emit(name, { event: 'Started', data: { contentLength: 10 } });
        emit(name, { event: 'Progress', data: { chunkLength: 10 } });
        emit('updater://download/someone-else', { event: 'Progress', data: { chunkLength: 99 } });
        emit(name, { event: 'Finished' });
      },
      'plugin:updater|install': () => null,
    });
    const update = await updater.check();
    expect(update).toMatchObject({ version: '0.1.7', currentVersion: '0.1.6', body: 'Notes' });
    const seen: updater.DownloadEvent[] = [];
    await update!.download((e) => seen.push(e));
    await update!.install();
    expect(seen.map((e) => e.event)).toEqual(['Started', 'Progress', 'Finished']);
    const channel = (calls[1].args as any).channel as string;
    expect(calls[1]).toEqual({ command: 'plugin:updater|download', args: { channel, version: '0.1.7' } });
    expect(calls[2]).toEqual({ command: 'plugin:updater|install', args: { version: '0.1.7' } });
    expect(listenerCount(updater.downloadEventName(channel))).toBe(0);
  });

  it('deliver loopback addresses and notification clicks to their listeners', () => {
    const { emit } = fakeBridge({});
    const urls: string[] = [];
    const stop = loopback.onUrl((u) => urls.push(u));
    emit(loopback.LOOPBACK_URL_EVENT, 'http://127.0.0.1:4000/?state=s&code=c');
    stop();
    emit(loopback.LOOPBACK_URL_EVENT, 'http://127.0.0.1:4000/?state=late');
    expect(urls).toEqual(['http://127.0.0.1:4000/?state=s&code=c']);

    const clicks: notification.ActionEvent[] = [];
    notification.onAction((e) => clicks.push(e));
    const event = { actionId: 'default', notification: { id: 1, title: 't', body: null, extra: { url: '/habits/h' } } };
    emit(notification.NOTIFICATION_ACTION_EVENT, event);
    expect(clicks).toEqual([event]);
  });
});
