// Writes dist/_headers from the template, with the hashes of the index page's inline scripts in
// the content security policy (they change whenever those scripts change).
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const dist = process.argv[2];
const here = path.dirname(new URL(import.meta.url).pathname);
const html = fs.readFileSync(path.join(dist, 'index.html'), 'utf8');
const hashes = [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)]
  .map((m) => m[1])
  .filter((s) => s.length > 0)
  .map((s) => `'sha256-${crypto.createHash('sha256').update(s, 'utf8').digest('base64')}'`);
const template = fs.readFileSync(path.join(here, 'headers.template'), 'utf8');
fs.writeFileSync(path.join(dist, '_headers'), template.replace('{{INLINE_SCRIPT_HASHES}}', hashes.join(' ')));
