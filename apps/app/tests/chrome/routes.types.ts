// Compile-time checks of the route type, run by the type check (never executed): every way the app
// navigates takes a path some route serves, its parameters filled in, and refuses any other.
import { Link, Redirect, router, type Href } from 'expo-router';
import { createElement } from 'react';
import type { UiSettings } from '@/components/UiContext';
import type { AppHref } from '@/routes';

export function navigates(ui: UiSettings, id: string) {
  router.push('/today');
  router.push(`/goals/${id}/stages/${id}`);
  router.replace(`/schedule?day=${id}`);
  router.navigate({ pathname: '/tasks/[id]', params: { id } });
  ui.navigate(`/habits/${id}`);
  ui.replace('/');
  // @ts-expect-error no route serves the path
  router.push('/todya');
  // @ts-expect-error no route serves the path
  router.navigate({ pathname: '/task/[id]', params: { id } });
  // @ts-expect-error no route serves the path
  ui.navigate(`/habit/${id}`);
  // @ts-expect-error a path read at run time is checked before use
  ui.replace(id);
}

export const links = (id: string) => [
  createElement(Link, { href: `/tasks/${id}` }),
  createElement(Redirect, { href: '/progress' }),
  // @ts-expect-error no route serves the path
  createElement(Link, { href: '/setings' }),
  // @ts-expect-error no route serves the path
  createElement(Redirect, { href: '/stage/1' }),
];

export const paths: AppHref[] = ['/guide', '/tasks/new?parent=1', '/about#top'];
// @ts-expect-error a relative path is no route of its own
export const relative: Href = '../today';
