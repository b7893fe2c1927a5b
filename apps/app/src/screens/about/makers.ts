// The makers as AUTHORS lists them (a test keeps the two the same), and the site that hosts each profile.
export interface Maker {
  name: string;
  url: string;
}

export const MAKERS: readonly Maker[] = [{ name: 'Tallowind team', url: 'https://github.com/tallowind' }];

/** "github.com" for "https://github.com/someone". */
export const hostOf = (url: string) => url.replace(/^[a-z]+:\/\//i, '').replace(/^www\./, '').split('/')[0];
