// Desktop notifications through the shell. Permission means a notification service is there;
// a click on a notification comes back as an action event carrying the notification's extra.
import { invoke } from '@/platform/shell';
import { listenDesktop } from './events';

export const NOTIFICATION_ACTION_EVENT = 'notification://action';

export type NotificationOptions = {
  /** Same id again replaces the shown notification. */
  id?: number;
  title: string;
  body?: string;
  icon?: string;
  extra?: Record<string, unknown>;
  actionTypeId?: string;
  silent?: boolean;
};

export type ActiveNotification = {
  id: number;
  title: string;
  body: string | null;
  extra: Record<string, unknown>;
  actionTypeId?: string;
};

export type ActionEvent = { actionId: string; notification: ActiveNotification };

export type ActionType = { id: string; actions: { id: string; title: string }[] };

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export function requestPermission(): Promise<'granted' | 'denied'> {
  return invoke<'granted' | 'denied'>('plugin:notification|request_permission');
}

export async function sendNotification(options: NotificationOptions): Promise<void> {
  await invoke('plugin:notification|notify', options);
}

export async function registerActionTypes(types: ActionType[]): Promise<void> {
  await invoke('plugin:notification|register_action_types', { types });
}

export function getActive(): Promise<ActiveNotification[]> {
  return invoke<ActiveNotification[]>('plugin:notification|get_active');
}

export async function cancel(ids: number[]): Promise<void> {
  await invoke('plugin:notification|cancel', { notifications: ids });
}

/** Called when the user clicks a notification ("default") or one of its actions. */
export function onAction(handler: (event: ActionEvent) => void): () => void {
  return listenDesktop<ActionEvent>(NOTIFICATION_ACTION_EVENT, handler);
}
