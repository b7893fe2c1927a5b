// The answers' small Markdown dialect: paragraphs, headings, lists, fenced code, bold, italic and inline
// code. Everything else (raw HTML, links, images, tables) stays plain text, which the screen renders as
// text nodes only, so nothing in an answer can become markup or run.

export type Inline =
  | { type: 'text'; text: string }
  | { type: 'bold'; children: Inline[] }
  | { type: 'italic'; children: Inline[] }
  | { type: 'code'; text: string };

export type Block =
  | { type: 'paragraph'; inlines: Inline[] }
  | { type: 'heading'; level: 1 | 2 | 3; inlines: Inline[] }
  | { type: 'list'; ordered: boolean; start: number; items: Inline[][] }
  | { type: 'code'; text: string };

const FENCE = /^\s*```/;
const HEADING = /^(#{1,6})\s+(.*)$/;
const LIST_ITEM = /^\s*(?:([-*+])|(\d+)[.)])\s+(.*)$/;

export function parseMarkdown(source: string): Block[] {
  const lines = source.replace(/\r\n?/g, '\n').split('\n');
  const out: Block[] = [];
  let para: string[] = [];
  let list: Extract<Block, { type: 'list' }> | null = null;
  const flush = () => {
    if (para.length) out.push({ type: 'paragraph', inlines: parseInline(para.join('\n')) });
    if (list) out.push(list);
    para = [];
    list = null;
  };
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (FENCE.test(line)) {
      flush();
      const code: string[] = [];
      for (i++; i < lines.length && !FENCE.test(lines[i]); i++) code.push(lines[i]);
      out.push({ type: 'code', text: code.join('\n') });
      continue;
    }
    const h = HEADING.exec(line);
    if (h) {
      flush();
      out.push({ type: 'heading', level: Math.min(3, h[1].length) as 1 | 2 | 3, inlines: parseInline(h[2]) });
      continue;
    }
    const item = LIST_ITEM.exec(line);
    if (item) {
      const ordered = item[1] === undefined;
      if (para.length || (list && list.ordered !== ordered)) flush();
      if (!list) list = { type: 'list', ordered, start: ordered ? Number(item[2]) : 1, items: [] };
      list.items.push(parseInline(item[3]));
      continue;
    }
    if (!line.trim()) {
      flush();
      continue;
    }
    if (list) flush();
    para.push(line);
  }
  flush();
  return out;
}

const isBlank = (c: string | undefined) => c !== undefined && /\s/.test(c);
const isWord = (c: string | undefined) => c !== undefined && /[\p{L}\p{N}_]/u.test(c);

/** Where the italic span opened at `open` closes, or -1. */
function italicEnd(text: string, open: number): number {
  const mark = text[open];
  for (let k = open + 1; k < text.length; k++) {
    if (text[k] !== mark) continue;
    if (mark === '*' && text[k + 1] === '*') {
      k++;
      continue;
    }
    if (k === open + 1 || isBlank(text[k - 1])) continue;
    if (mark === '_' && isWord(text[k + 1])) continue;
    return k;
  }
  return -1;
}

export function parseInline(text: string): Inline[] {
  const out: Inline[] = [];
  let plain = '';
  const emit = (span: Inline) => {
    if (plain) out.push({ type: 'text', text: plain });
    plain = '';
    out.push(span);
  };
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === '`') {
      const end = text.indexOf('`', i + 1);
      if (end > i + 1) {
        emit({ type: 'code', text: text.slice(i + 1, end) });
        i = end + 1;
        continue;
      }
    } else if (c === '*' && text[i + 1] === '*') {
      const end = text.indexOf('**', i + 2);
      if (end > i + 2) {
        emit({ type: 'bold', children: parseInline(text.slice(i + 2, end)) });
        i = end + 2;
        continue;
      }
      // An unclosed pair opens nothing: both marks stay text.
      plain += '**';
      i += 2;
      continue;
    } else if ((c === '*' || c === '_') && text[i + 1] !== undefined && !isBlank(text[i + 1]) && !(c === '_' && isWord(text[i - 1]))) {
      const end = italicEnd(text, i);
      if (end > i + 1) {
        emit({ type: 'italic', children: parseInline(text.slice(i + 1, end)) });
        i = end + 1;
        continue;
      }
    }
    plain += c;
    i++;
  }
  if (plain) out.push({ type: 'text', text: plain });
  return out;
}
