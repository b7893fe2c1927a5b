// The phone maker the reminders section warns about: makers whose systems stop background apps unless
// the user allows autostart. Read from the browser's user agent (and its client hints, which name the
// model where the agent string no longer does); the desktop shell has none.
import { UAParser } from 'ua-parser-js';

const STOPS_BACKGROUND_APPS = new Set(['xiaomi', 'redmi', 'poco', 'samsung', 'huawei', 'honor', 'oppo', 'oneplus', 'realme', 'vivo', 'iqoo']);

/** The maker as the device reports it, when it is one that stops background apps. */
export const listedMaker = (vendor: string | undefined): string | null =>
  vendor && STOPS_BACKGROUND_APPS.has(vendor.toLowerCase()) ? vendor : null;

export async function deviceMaker(userAgent: string): Promise<string | null> {
  const device = await new UAParser(userAgent).getDevice().withClientHints();
  return listedMaker(device.vendor);
}
