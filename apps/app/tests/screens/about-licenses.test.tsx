// @vitest-environment jsdom
// The about screen names the makers of AUTHORS; the licence list loads on demand, shows two sections in a
// browser and three in the desktop shell, keeps one row open at a time, and says so when it cannot load.
import fs from 'node:fs';
import path from 'node:path';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { MAKERS } from '@/screens/about/makers';
import { LicensesScreen, licenseItems } from '@/screens/about/LicensesScreen';
import type { LicenseList } from '@/screens/about/licenses';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ router: { push() {} }, usePathname: () => '/licenses', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));

const LIST: LicenseList = {
  texts: { MIT: 'Permission is hereby granted', 'OFL-1.1': 'SIL Open Font License' },
  fonts: [{ name: 'Geist', license: 'OFL-1.1', copyright: ['Copyright 2024 Vercel'], text: 'OFL-1.1' }],
  web: [
    { name: 'react', version: '19.2.3', license: 'MIT', copyright: ['Copyright (c) Meta Platforms'], text: 'MIT' },
    { name: 'bare', version: '1.0.0', license: 'ISC', copyright: [], text: null },
  ],
  host: [{ name: 'libgtk-3-0', version: '3.24', license: 'LGPL-2+', copyright: [], text: null }],
};

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

it('AUTHORS lists exactly the makers the about screen names', () => {
  const lines = fs.readFileSync(path.resolve(__dirname, '../../../../AUTHORS'), 'utf8').split('\n').filter((l) => l.trim() && !l.startsWith('#'));
  const authors = lines.map((l) => {
    const m = l.match(/^(.+?)\s*<([^>]+)>\s*$/);
    return m ? { name: m[1], url: m[2] } : { name: l.trim(), url: '' };
  });
  expect(authors).toEqual([...MAKERS]);
});

it('has the host section only inside the desktop shell', () => {
  const sections = (desktop: boolean) => licenseItems(LIST, desktop).filter((i) => i.kind === 'header').map((i) => i.section);
  expect(sections(false)).toEqual(['fonts', 'web']);
  expect(sections(true)).toEqual(['fonts', 'web', 'host']);
});

describe('licences screen', () => {
  const mount = () => render(<UiProvider locale="en"><LicensesScreen /></UiProvider>);

  it('opens one row at a time and shows its copyright and text; a row without either opens empty', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => ({ ok: true, json: async () => LIST })));
    mount();
    const react = await screen.findByRole('button', { name: /react/ });
    expect(screen.getByText('19.2.3 · MIT')).toBeTruthy();
    fireEvent.click(react);
    expect(screen.getByText('Permission is hereby granted')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Geist/ }));
    expect(screen.queryByText('Permission is hereby granted')).toBeNull();
    expect(screen.getByText('Copyright 2024 Vercel')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /bare/ }));
    expect(screen.getByRole('button', { name: /bare/ }).getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: /bare/ }));
    expect(screen.getByRole('button', { name: /bare/ }).getAttribute('aria-expanded')).toBe('false');
  });

  it.each([
    ['a missing file', async () => ({ ok: false, status: 404, json: async () => ({}) })],
    ['a file that is no list', async () => ({ ok: true, json: async () => ['x'] })],
  ])('says it could not load on %s', async (_name, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.stubGlobal('fetch', vi.fn(answer));
    mount();
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('Could not load the license list.'));
    await act(async () => {});
    expect(screen.queryByRole('button')).toBeNull();
  });
});
