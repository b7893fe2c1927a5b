// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  bindingText, createMatcher, focusContext, isTypingTarget, menuAccelerator, parseBinding, registerShortcutHandlers, resetShortcutRunsForTests,
  readDialogState, runShortcut, shortcutLabel, shortcutText, SHORTCUTS, type KeyEventLike, type MatchContext,
} from '@/chrome/shortcuts';

const idle: MatchContext = { typing: false, modal: false, foreignModal: false, ownModal: null };
const typing: MatchContext = { ...idle, typing: true };
const blocked: MatchContext = { ...idle, modal: true, foreignModal: true };
const ownDialog: MatchContext = { ...idle, modal: true, foreignModal: false };
const helpOpen: MatchContext = { ...idle, modal: true, foreignModal: false, ownModal: 'help' };

const key = (k: string, extra: Partial<KeyEventLike> = {}): KeyEventLike => ({
  key: k, code: /^[a-z]$/i.test(k) ? `Key${k.toUpperCase()}` : undefined, ...extra,
});

function matcher(apple = false, clock = { t: 0 }) {
  return { m: createMatcher({ apple, now: () => clock.t }), clock };
}

describe('bindings', () => {
  it('parses and refuses', () => {
    expect(parseBinding('mod+shift+k')).toMatchObject({ mod: true, shift: true });
    expect(parseBinding('g t').steps.map((s) => s.label)).toEqual(['G', 'T']);
    expect(() => parseBinding('mod+tab')).toThrow('Unknown shortcut key "tab"');
    expect(() => parseBinding('alt+k')).toThrow('Unknown modifier "alt"');
    expect(SHORTCUTS).toHaveLength(29);
  });
  it('writes key texts', () => {
    expect(shortcutText('palette', false)).toBe('Ctrl+K');
    expect(shortcutText('palette', true)).toBe('⌘K');
    expect(shortcutText('goToday', false)).toBe('G T');
    expect(bindingText(parseBinding('mod+shift+k'), true)).toBe('⇧⌘K');
    expect(bindingText(parseBinding('mod+enter'), true)).toBe('⌘Return');
    expect(menuAccelerator('palette')).toBe('CmdOrCtrl+K');
    expect(menuAccelerator('goToday')).toBeUndefined();
    expect(shortcutLabel('goSettings', 'en')).toBe('Go to Settings');
    expect(shortcutLabel('zoomIn', 'en')).toBe('Zoom in');
  });
});

describe('matching', () => {
  // [what, key events, contexts, apple, expected id of the last event]
  const table: [string, KeyEventLike[], MatchContext, boolean, string | null][] = [
    ['g then t', [key('g'), key('t')], idle, false, 'goToday'],
    ['g then g', [key('g'), key('g')], idle, false, 'goGoals'],
    ['Cyrillic g then t by the physical keys', [key('п', { code: 'KeyG' }), key('е', { code: 'KeyT' })], idle, false, 'goToday'],
    ['Cyrillic g then the comma key', [key('п', { code: 'KeyG' }), key('б', { code: 'Comma' })], idle, false, 'goSettings'],
    ['n in a field types', [key('n')], typing, false, null],
    ['n elsewhere', [key('n')], idle, false, 'newItem'],
    ['ctrl+k from a field', [key('k', { ctrlKey: true })], typing, false, 'palette'],
    ['meta+k on Apple', [key('k', { metaKey: true })], idle, true, 'palette'],
    ['ctrl+k on Apple is not mod', [key('k', { ctrlKey: true })], idle, true, null],
    ['ctrl+alt+k', [key('k', { ctrlKey: true, altKey: true })], idle, false, null],
    ['? with shift', [key('?', { shiftKey: true })], idle, false, 'help'],
    ['? without shift', [key('?')], idle, false, 'help'],
    ['? in the palette field is typed', [key('?', { shiftKey: true })], { ...typing, ...ownDialog }, false, null],
    ['ctrl+/ from the palette field', [key('/', { ctrlKey: true, code: 'Slash' })], { ...typing, ...ownDialog }, false, 'help'],
    ['? closes the open sheet', [key('?')], helpOpen, false, 'help'],
    ['? under a blocking layer', [key('?')], blocked, false, null],
    ['ctrl+/ under a blocking layer', [key('/', { ctrlKey: true })], blocked, false, null],
    ['ctrl+k under a blocking layer', [key('k', { ctrlKey: true })], blocked, false, 'palette'],
    ['g t under a blocking layer', [key('g'), key('t')], blocked, false, null],
    ['ctrl+= repeats', [key('=', { ctrlKey: true, repeat: true })], idle, false, 'zoomIn'],
    ['ctrl+shift+= (the plus key)', [key('+', { ctrlKey: true, shiftKey: true })], idle, false, 'zoomIn'],
    ['n on auto-repeat', [key('n', { repeat: true })], idle, false, null],
    ['a bare modifier', [key('Shift')], idle, false, null],
    ['composition', [key('g', { isComposing: true })], idle, false, null],
    ['German minus key sits on the US slash', [key('-', { ctrlKey: true, code: 'Slash' })], idle, false, 'zoomOut'],
    ['a local shortcut never matches', [key('Escape')], idle, false, null],
  ];
  it.each(table)('%s', (_what, events, ctx, apple, want) => {
    const { m } = matcher(apple);
    let got: string | null = null;
    for (const e of events) got = m.handle(e, ctx);
    expect(got).toBe(want);
  });

  it('drops a sequence after the time limit and matches the key afresh', () => {
    const { m, clock } = matcher();
    expect(m.handle(key('g'), idle)).toBe(null);
    clock.t = 2000;
    expect(m.handle(key('t'), idle)).toBe('scheduleToday');
    clock.t = 2100;
    expect(m.handle(key('g'), idle)).toBe(null);
    clock.t = 3500;
    expect(m.handle(key('t'), idle)).toBe('goToday');
  });

  it('offers only shortcuts that have a handler', () => {
    const m = createMatcher({ apple: false, isActive: (id) => id !== 'scheduleToday' });
    expect(m.handle(key('t'), idle)).toBe(null);
  });
});

describe('runs and dialog state', () => {
  beforeEach(resetShortcutRunsForTests);
  it('runs the last registered handler once per press seen by page and menu', () => {
    const calls: string[] = [];
    const offA = registerShortcutHandlers({ current: { palette: () => calls.push('a') } });
    const offB = registerShortcutHandlers({ current: { palette: () => calls.push('b') } });
    runShortcut('palette', 'key', 1000);
    runShortcut('palette', 'menu', 1100);
    runShortcut('palette', 'menu', 1300);
    offB();
    runShortcut('palette', 'key', 2000);
    offA();
    expect(calls).toEqual(['b', 'b', 'a']);
    expect(runShortcut('palette', 'key', 5000)).toBe(false);
  });

  it('typing targets', () => {
    expect(isTypingTarget({ tagName: 'INPUT', type: 'text' })).toBe(true);
    expect(isTypingTarget({ tagName: 'INPUT', type: 'checkbox' })).toBe(false);
    expect(isTypingTarget({ tagName: 'TEXTAREA' })).toBe(true);
    expect(isTypingTarget({ tagName: 'DIV', isContentEditable: true })).toBe(true);
    expect(isTypingTarget({ tagName: 'BUTTON' })).toBe(false);
    expect(isTypingTarget(null)).toBe(false);
  });

  it('reads what the focused element stands in', () => {
    const at = (html: string) => new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').querySelector('#f');
    // [what, page, typing, layer, foreign layer]
    const cases: [string, string, boolean, boolean, boolean][] = [
      ['a button on the page', '<button id="f"></button>', false, false, false],
      ["the chip in a field's row", '<div data-field-box><input><button id="f"></button></div>', false, false, false],
      ["the field in that row", '<div data-field-box><input id="f"><button></button></div>', true, false, false],
      ["the tour's bubble", '<div role="dialog"><button id="f"></button></div>', false, true, true],
      ['a menu item', '<div role="menu"><div role="menuitem" id="f"></div></div>', false, true, true],
      ["the palette's results", '<div role="dialog" aria-modal="true"><div data-shortcuts-own></div><div role="listbox"><div id="f"></div></div></div>', false, true, false],
    ];
    for (const [what, html, typing, layer, foreignLayer] of cases) expect(focusContext(at(html)), what).toEqual({ typing, layer, foreignLayer });
  });

  it('reads open layers from the page', () => {
    const doc = (html: string) => new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
    expect(readDialogState(doc(''), false)).toMatchObject({ modal: false, foreignModal: false });
    expect(readDialogState(doc('<div data-shortcuts-block></div>'), false)).toMatchObject({ modal: true, foreignModal: true });
    expect(readDialogState(doc('<div aria-modal="true"><div data-shortcuts-own></div></div>'), false)).toMatchObject({ modal: true, foreignModal: false });
    expect(readDialogState(doc('<div aria-modal="true"></div>'), false)).toMatchObject({ modal: true, foreignModal: true });
  });
});
