// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';

// The script lives in the host's source, which injects it into the page.
const header = resolve(__dirname, '../../../desktop/src/shell/plugins/opener_click_script.hpp');
const script = /R"js\(([\s\S]*?)\)js"/.exec(readFileSync(header, 'utf8'))![1];

const opened: string[] = [];
let seenPrevented = false;

beforeAll(() => {
  (window as any).__TALLOWIND_DESKTOP__ = {
    invoke: async (command: string, args: { url: string }) => {
      if (command === 'plugin:opener|open_url') opened.push(args.url);
    },
    listen: () => () => {},
  };
  new Function(script)();
  new Function(script)();  // a second injection must not double the handling
  // after the script's listener: note its decision, then keep jsdom from navigating
  window.addEventListener('click', (e) => {
    seenPrevented = e.defaultPrevented;
    e.preventDefault();
  });
});

beforeEach(() => {
  opened.length = 0;
  document.body.innerHTML = '';
});

function click(html: string, init: MouseEventInit = {}, prevent = false): boolean {
  document.body.innerHTML = html;
  const target = document.querySelector('[data-click]') ?? document.querySelector('a')!;
  if (prevent) target.addEventListener('click', (e) => e.preventDefault());
  const event = new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...init });
  target.dispatchEvent(event);
  return seenPrevented;
}

describe('link opener click interception', () => {
  it('sends new-window clicks on outside links to the opener', () => {
    const cases: [string, MouseEventInit][] = [
      ['<a href="https://openrouter.ai/keys" target="_blank">k</a>', {}],
      ['<a href="https://openrouter.ai/keys">k</a>', { ctrlKey: true }],
      ['<a href="mailto:support@holbrecken.com?subject=Hi"><span data-click>m</span></a>', { shiftKey: true }],
      ['<a href="tel:+100" target="_blank">t</a>', {}],
    ];
    for (const [html, init] of cases) {
      expect(click(html, init), html).toBe(true);
    }
    expect(opened).toEqual([
      'https://openrouter.ai/keys',
      'https://openrouter.ai/keys',
      'mailto:support@holbrecken.com?subject=Hi',
      'tel:+100',
    ]);
  });

  it('leaves every other click to the webview', () => {
    const cases: [string, MouseEventInit, boolean?][] = [
      ['<a href="https://openrouter.ai/keys">same window</a>', {}],
      ['<a href="https://openrouter.ai/keys" target="_blank">meta</a>', { metaKey: true }],
      ['<a href="https://openrouter.ai/keys" target="_blank">alt</a>', { altKey: true }],
      ['<a href="https://openrouter.ai/keys" target="_blank">middle</a>', { button: 1 }],
      ['<a href="https://openrouter.ai/keys" target="_blank">handled</a>', {}, true],
      ['<a href="javascript:void(0)" target="_blank">js</a>', {}],
      ['<a href="ftp://example.com/f" target="_blank">ftp</a>', {}],
      ['<a target="_blank">no address</a>', {}],
      ['<button data-click>not a link</button>', { ctrlKey: true }],
    ];
    for (const [html, init, prevent] of cases) {
      const prevented = click(html, init, prevent);
      if (!prevent) expect(prevented, html).toBe(false);
    }
    expect(opened).toEqual([]);
  });
});
