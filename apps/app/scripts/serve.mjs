// A small static server for the web export, for tests and local use: 127.0.0.1 only, unknown paths
// fall back to index.html, and every response carries the header rules of dist/_headers.
//   node scripts/serve.mjs [dist] [port]     (port 0 picks a free one; the chosen port is printed)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.ico': 'image/x-icon', '.txt': 'text/plain; charset=utf-8', '.xml': 'application/xml', '.woff2': 'font/woff2',
  '.ttf': 'font/ttf', '.map': 'application/json',
};

/** Parses the header rules: blocks of a path pattern and indented "Name: value" or "! Name" lines. */
export function parseHeaderRules(text) {
  const blocks = [];
  for (const line of text.split(/\r?\n/)) {
    if (!line.trim() || line.trim().startsWith('#')) continue;
    if (!/^\s/.test(line)) {
      blocks.push({ pattern: line.trim(), ops: [] });
      continue;
    }
    const t = line.trim();
    const block = blocks[blocks.length - 1];
    if (!block) continue;
    if (t.startsWith('!')) block.ops.push({ remove: t.slice(1).trim().toLowerCase() });
    else {
      const i = t.indexOf(':');
      block.ops.push({ name: t.slice(0, i).trim(), value: t.slice(i + 1).trim() });
    }
  }
  return blocks;
}

function matches(pattern, p) {
  const re = new RegExp('^' + pattern.split('*').map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*') + '$');
  return re.test(p);
}

/** The headers a path gets: every matching block in file order; repeats join with ", ". */
export function headersFor(blocks, p) {
  const out = new Map();
  for (const b of blocks) {
    if (!matches(b.pattern, p)) continue;
    for (const op of b.ops) {
      if (op.remove) {
        out.delete(op.remove);
        continue;
      }
      const key = op.name.toLowerCase();
      const prev = out.get(key);
      out.set(key, prev ? { name: prev.name, value: `${prev.value}, ${op.value}` } : { name: op.name, value: op.value });
    }
  }
  return Object.fromEntries([...out.values()].map((h) => [h.name, h.value]));
}

export function createServer(dist) {
  const root = path.resolve(dist);
  const rulesFile = path.join(root, '_headers');
  const rules = fs.existsSync(rulesFile) ? parseHeaderRules(fs.readFileSync(rulesFile, 'utf8')) : [];
  return http.createServer((req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    let file = path.join(root, pathname);
    if (!file.startsWith(root + path.sep) && file !== root) {
      res.writeHead(403).end();
      return;
    }
    if (pathname.endsWith('/')) file = path.join(file, 'index.html');
    if (!fs.existsSync(file) || !fs.statSync(file).isFile() || path.basename(file) === '_headers') file = path.join(root, 'index.html');
    const headers = { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream', ...headersFor(rules, pathname) };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, headers).end();
      return;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const dist = process.argv[2] ?? path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'dist');
  const port = Number(process.argv[3] ?? 8080);
  const server = createServer(dist);
  server.listen(port, '127.0.0.1', () => {
    console.log(`serving ${path.resolve(dist)} at http://127.0.0.1:${server.address().port}/`);
  });
}
