// The device's reminder preferences and the platform's permission to notify, as the reminders module keeps them.
export { normalizeHm, notificationAdapter, useNotificationPrefs, type Permission } from '@/reminders/notifications';
