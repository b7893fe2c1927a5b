// @vitest-environment jsdom
// The answers' Markdown: block and span rules, and that nothing in an answer becomes markup or runs.
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { parseInline, parseMarkdown, type Block, type Inline } from '@/screens/agent/markdown';
import { MarkdownText } from '@/screens/agent/MarkdownText';

afterEach(() => cleanup());

const text = (t: string): Inline => ({ type: 'text', text: t });
const para = (t: string): Block => ({ type: 'paragraph', inlines: [text(t)] });

describe('blocks', () => {
  it.each<[string, string, Block[]]>([
    ['an unclosed fence takes the rest', 'Hi\n```js\nlet a = 1;\n\n# not a heading', [para('Hi'), { type: 'code', text: 'let a = 1;\n\n# not a heading' }]],
    ['a closed fence ends at its closing line', '```\nx\n  ```\nafter', [{ type: 'code', text: 'x' }, para('after')]],
    ['seven number signs are a paragraph', '####### word', [para('####### word')]],
    ['four signs are a level-3 heading', '#### word', [{ type: 'heading', level: 3, inlines: [text('word')] }]],
    ['a sign glued to a word is a paragraph', '#word', [para('#word')]],
    ['numbering runs on from the first number', '3. a\n3. b\n3) c', [{ type: 'list', ordered: true, start: 3, items: [[text('a')], [text('b')], [text('c')]] }]],
    ['a numbered item after bullets starts a new list', '- a\n* b\n1. c', [
      { type: 'list', ordered: false, start: 1, items: [[text('a')], [text('b')]] },
      { type: 'list', ordered: true, start: 1, items: [[text('c')]] },
    ]],
    ['soft breaks stay, CR LF and lone CR count as line ends', 'one\r\ntwo\rthree\n\nfour', [para('one\ntwo\nthree'), para('four')]],
    ['a line after a list ends it', '- a\nplain', [{ type: 'list', ordered: false, start: 1, items: [[text('a')]] }, para('plain')]],
    ['indentation does not nest', '- a\n    - b', [{ type: 'list', ordered: false, start: 1, items: [[text('a')], [text('b')]] }]],
  ])('%s', (_name, src, blocks) => {
    expect(parseMarkdown(src)).toEqual(blocks);
  });
});

describe('spans', () => {
  it.each<[string, string, Inline[]]>([
    ['snake_case_words stay whole', 'use snake_case_words here', [text('use snake_case_words here')]],
    ['single asterisks are italic', 'a *word* b', [text('a '), { type: 'italic', children: [text('word')] }, text(' b')]],
    ['double asterisks are bold', '**big** deal', [{ type: 'bold', children: [text('big')] }, text(' deal')]],
    ['an unclosed backtick stays', 'a `b', [text('a `b')]],
    ['inline code is not parsed further', '`*x*`', [{ type: 'code', text: '*x*' }]],
    ['an asterisk before a blank opens nothing', '2 * 3 * 4', [text('2 * 3 * 4')]],
    ['underscore italics need a word edge', '_yes_ and x_no_', [{ type: 'italic', children: [text('yes')] }, text(' and x_no_')]],
    ['bold holds italic', '**a _b_**', [{ type: 'bold', children: [text('a '), { type: 'italic', children: [text('b')] }] }]],
    ['an unclosed pair is text', '**open', [text('**open')]],
  ])('%s', (_name, src, spans) => {
    expect(parseInline(src)).toEqual(spans);
  });
});

describe('rendering is inert', () => {
  const hostile = [
    '<script>window.__ran = true</script>',
    '<img src=x onerror="window.__ran = true">',
    '![pic](javascript:window.__ran=true)',
    '[click](javascript:window.__ran=true)',
    '<a href="javascript:window.__ran=true">x</a> **<b>bold</b>**',
    '```\n<iframe src="javascript:alert(1)"></iframe>\n```',
    '- <svg onload="window.__ran=true">',
  ];
  it.each(hostile)('%s shows as its own characters', (src) => {
    const { container } = render(<MarkdownText text={src} />);
    for (const tag of ['script', 'img', 'a', 'iframe', 'svg', 'b', 'object', 'embed']) expect(container.querySelector(tag)).toBeNull();
    for (const el of Array.from(container.querySelectorAll('*'))) {
      for (const attr of Array.from(el.attributes)) {
        expect(attr.name.startsWith('on'), `${el.tagName} ${attr.name}`).toBe(false);
        expect(attr.value.toLowerCase()).not.toContain('javascript:');
      }
    }
    expect((window as { __ran?: boolean }).__ran).toBeUndefined();
    // The source's characters are all there as text (list markers and fences aside).
    const shown = container.textContent ?? '';
    for (const piece of src.replace(/```/g, '').replace(/^- /, '').replace(/\*\*/g, '').split('\n')) expect(shown).toContain(piece);
  });

  it('numbers a list from its start and marks bullets', () => {
    const { container } = render(<MarkdownText text={'3. a\n3. b\n\n- c'} />);
    expect(container.textContent).toBe('3.a4.b\u2022c');
  });
});
