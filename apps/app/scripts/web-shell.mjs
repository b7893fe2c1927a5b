// After the export: the fonts (from the pinned @fontsource packages) go to dist/fonts, the global
// style sheet with their faces to dist/_expo/static/css/global-<hash>.css, linked from the index
// page; then the header rules get the hashes of the index page's inline scripts.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const dist = path.resolve(process.argv[2]);
const here = path.dirname(new URL(import.meta.url).pathname);
const modules = path.join(here, '..', 'node_modules', '@fontsource');

const FACES = [
  { family: 'Geist', pkg: 'geist', weights: [400, 500, 600, 700], subsets: ['latin', 'cyrillic', 'latin-ext'] },
  { family: 'Onest', pkg: 'onest', weights: [400, 500, 600, 700], subsets: ['latin', 'cyrillic', 'latin-ext'] },
  { family: 'Unbounded', pkg: 'unbounded', weights: [500, 600, 700], subsets: ['latin', 'cyrillic', 'latin-ext'] },
  { family: 'Manrope', pkg: 'manrope', weights: [400, 500, 600, 700], subsets: ['latin', 'cyrillic', 'latin-ext'] },
  { family: 'Rubik', pkg: 'rubik', weights: [400, 500, 600, 700], subsets: ['latin', 'cyrillic', 'latin-ext'] },
  { family: 'Space Grotesk', pkg: 'space-grotesk', weights: [700], subsets: ['latin'] },
];

// The unicode range of a subset, as the package's own style sheet states it.
function rangeOf(pkg, subset, weight) {
  const css = fs.readFileSync(path.join(modules, pkg, `${weight}.css`), 'utf8');
  const block = css.split('@font-face').find((b) => b.includes(`${pkg}-${subset}-${weight}-normal.woff2`));
  return block?.match(/unicode-range:\s*([^;]+);/)?.[1].trim() ?? null;
}

fs.mkdirSync(path.join(dist, 'fonts'), { recursive: true });
const faces = [];
for (const f of FACES) {
  for (const weight of f.weights) {
    for (const subset of f.subsets) {
      const file = `${f.pkg}-${subset}-${weight}-normal.woff2`;
      const src = path.join(modules, f.pkg, 'files', file);
      if (!fs.existsSync(src)) continue; // the family has no such subset
      fs.copyFileSync(src, path.join(dist, 'fonts', file));
      const range = rangeOf(f.pkg, subset, weight);
      faces.push(
        `@font-face{font-family:'${f.family}';font-style:normal;font-weight:${weight};font-display:swap;` +
          `src:url(/fonts/${file}) format('woff2');${range ? `unicode-range:${range};` : ''}}`,
      );
    }
  }
}
for (const f of FACES) {
  const licence = path.join(modules, f.pkg, 'LICENSE');
  if (fs.existsSync(licence)) fs.copyFileSync(licence, path.join(dist, 'fonts', `OFL-${f.pkg}.txt`));
}

const css = faces.join('\n') + '\n' + fs.readFileSync(path.join(here, 'global.css'), 'utf8');
const hash = crypto.createHash('md5').update(css).digest('hex');
const cssPath = `/_expo/static/css/global-${hash}.css`;
fs.mkdirSync(path.join(dist, '_expo/static/css'), { recursive: true });
fs.writeFileSync(path.join(dist, cssPath), css);

const indexFile = path.join(dist, 'index.html');
let html = fs.readFileSync(indexFile, 'utf8');
const links = `<link rel="preload" href="${cssPath}" as="style" />\n    <link rel="stylesheet" href="${cssPath}" />\n  </head>`;
html = html.replace(/\s*<link rel="preload" href="\/_expo\/static\/css\/global-[^"]+"[^>]*>\s*<link rel="stylesheet"[^>]*>/, '');
html = html.replace('</head>', links);
fs.writeFileSync(indexFile, html);
