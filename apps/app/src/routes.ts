// Every route of the app, spelled as its file under app/ names it. expo-router's `Href` is narrowed to
// these paths, so a push, replace, Redirect or Link to a path no route serves does not compile.
import type { UnknownInputParams } from 'expo-router';

export const ROUTES = [
  '/',
  '/about',
  '/account',
  '/agent',
  '/archive',
  '/delete-account',
  '/goals',
  '/goals/[id]',
  '/goals/[id]/stages/[stageId]',
  '/goals/new',
  '/guide',
  '/habits',
  '/habits/[id]',
  '/habits/new',
  '/licenses',
  '/profile',
  '/progress',
  '/rewards',
  '/rewards/new',
  '/schedule',
  '/settings',
  '/spheres',
  '/stats',
  '/tasks',
  '/tasks/[id]',
  '/tasks/new',
  '/today',
] as const;

type Route = (typeof ROUTES)[number];
type Filled<R extends string> = R extends `${infer A}[${string}]${infer B}` ? `${A}${string}${Filled<B>}` : R;

/** A path some route serves, its `[param]` segments filled in. */
export type RoutePath = Filled<Route>;
/** A route's path with an optional query or fragment: what the app navigates to. */
export type AppHref = `${RoutePath}${'' | `?${string}` | `#${string}`}`;

const PATTERNS = ROUTES.map((r) => new RegExp(`^${r.replace(/\[[^\]]+\]/g, '[^/?#]+')}$`));

/** Whether a route serves the path, its query and fragment aside: the check for paths read at run time. */
export const isRoute = (path: string): path is AppHref => PATTERNS.some((p) => p.test(path.replace(/[?#].*$/, '')));

export const routeOf = (path: string): AppHref | null => (isRoute(path) ? path : null);

/** The nearest route above the path: a path opened directly goes back up to it. */
export function parentRoute(path: string): AppHref {
  let up = path.replace(/[?#].*$/, '');
  do up = up.replace(/\/[^/]+\/?$/, '');
  while (up && !isRoute(up));
  return routeOf(up) ?? '/';
}

declare module 'expo-router' {
  // eslint-disable-next-line @typescript-eslint/no-namespace -- expo-router keeps its route table in this namespace
  export namespace ExpoRouter {
    export interface __routes {
      href: AppHref | { pathname: RoutePath; params?: UnknownInputParams };
      hrefInputParams: { pathname: RoutePath; params?: UnknownInputParams };
    }
  }
}
