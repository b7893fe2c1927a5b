#!/usr/bin/env node
// Update host stand-in on 127.0.0.1: serves the files of one folder under /desktop/, so
// GET /desktop/latest.json is <folder>/latest.json and GET /desktop/<name> is <folder>/<name>
// (with its length, as a release host sends it). Files are read at each request: a test changes
// what is offered by rewriting them. Prints "listening <port>" once ready.
//   node services/update/server.mjs --root <folder> [--port N]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
};
const root = arg('--root');
if (!root) {
  console.error('usage: server.mjs --root <folder> [--port N]');
  process.exit(2);
}
const folder = fs.realpathSync(root);

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const name = url.pathname.startsWith('/desktop/') ? decodeURIComponent(url.pathname.slice('/desktop/'.length)) : '';
  // One plain file name inside the folder: no sub-folders, no way out of it.
  if (req.method !== 'GET' || !name || name.includes('/') || name.startsWith('.')) {
    res.statusCode = 404;
    return res.end();
  }
  const file = path.join(folder, name);
  let size;
  try {
    size = fs.statSync(file).size;
  } catch {
    res.statusCode = 404;
    return res.end();
  }
  res.setHeader('content-type', name.endsWith('.json') ? 'application/json' : 'application/octet-stream');
  res.setHeader('content-length', size);
  fs.createReadStream(file).pipe(res);
});

server.listen(Number(arg('--port') ?? 0), '127.0.0.1', () => {
  console.log(`listening ${server.address().port}`);
});
for (const sig of ['SIGTERM', 'SIGINT']) process.on(sig, () => server.close(() => process.exit(0)));
