// The licence list the build writes next to the page (licenses.json), fetched when the licences screen opens.
export interface LicenseEntry {
  name: string;
  version?: string;
  license: string;
  copyright: string[];
  text: string | null;
}

export interface LicenseList {
  texts: Record<string, string>;
  fonts: LicenseEntry[];
  web: LicenseEntry[];
  host: LicenseEntry[];
}

export type LicenseSection = 'fonts' | 'web' | 'host';

const isEntry = (e: unknown): e is LicenseEntry =>
  !!e && typeof e === 'object' && typeof (e as LicenseEntry).name === 'string' && typeof (e as LicenseEntry).license === 'string';

/** The list, or a thrown error when it is missing or malformed. */
export async function loadLicenses(fetcher: typeof fetch = fetch): Promise<LicenseList> {
  const res = await fetcher('/licenses.json');
  if (!res.ok) throw new Error(`licenses.json: ${res.status}`);
  const v = (await res.json()) as Partial<LicenseList>;
  const list = (l: unknown) => (Array.isArray(l) ? l.filter(isEntry).map((e) => ({ ...e, copyright: Array.isArray(e.copyright) ? e.copyright : [] })) : []);
  if (!v || typeof v !== 'object' || !Array.isArray(v.web)) throw new Error('licenses.json: not a licence list');
  return { texts: v.texts && typeof v.texts === 'object' ? v.texts : {}, fonts: list(v.fonts), web: list(v.web), host: list(v.host) };
}

/** "{section}:{name}@{version}", the identity of a row. */
export const rowId = (section: LicenseSection, e: LicenseEntry) => `${section}:${e.name}@${e.version ?? ''}`;

/** "1.2.3 · MIT", or the licence alone when there is no version. */
export const rowDesc = (e: LicenseEntry) => (e.version ? `${e.version} · ${e.license}` : e.license);
