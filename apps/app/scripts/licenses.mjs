// After the export: the list of open-source licences, written to dist/licenses.json from what the
// build actually ships and from each package's own metadata, never by hand.
//   web:   every npm package whose code the bundle's source maps name, or whose assets the export copies
//   fonts: the font packages whose files the web shell serves, and the icon set the icons are cut from
//   host:  the libraries on the desktop host's link line (pkg-config modules and OpenSSL of its CMake
//          project, the C++ runtime), by the Debian package that holds each and its copyright file,
//          plus what is compiled in (the vendored SQLCipher with SQLite, the JSON header library)
// The source maps move out of dist (to the maps folder), so the shipped files carry none.
//   node scripts/licenses.mjs <dist> <maps dir>
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const app = path.resolve(here, '..');
const root = path.resolve(app, '../..');

/** Package names in the order met, from paths like ".../node_modules/@scope/name/lib/x.js". */
export function packagesOfPaths(paths) {
  const dirs = new Map();
  for (const p of paths) {
    const i = p.lastIndexOf('node_modules/');
    if (i < 0) continue;
    const rest = p.slice(i + 'node_modules/'.length).split('/');
    const name = rest[0].startsWith('@') ? `${rest[0]}/${rest[1]}` : rest[0];
    const dir = p.slice(0, i) + 'node_modules/' + name;
    if (!dirs.has(dir)) dirs.set(dir, name);
  }
  return dirs;
}

const LICENCE_FILE = /^(licen[cs]e|copying|notice)([-._].*)?$/i;
const COPYRIGHT_LINE = /^\s*(copyright\b|\(c\)|©)/i;

function licenceFileOf(dir) {
  let files = [];
  try {
    files = fs.readdirSync(dir).filter((f) => LICENCE_FILE.test(f) && fs.statSync(path.join(dir, f)).isFile());
  } catch {
    return null;
  }
  files.sort((a, b) => a.length - b.length || a.localeCompare(b));
  return files.length ? fs.readFileSync(path.join(dir, files[0]), 'utf8') : null;
}

function licenseOf(pkg) {
  if (typeof pkg.license === 'string') return pkg.license;
  if (pkg.license && typeof pkg.license.type === 'string') return pkg.license.type;
  if (Array.isArray(pkg.licenses)) return pkg.licenses.map((l) => l.type ?? l).join(' OR ');
  return 'UNKNOWN';
}

/** Splits a licence file into its copyright lines and the rest, so that equal licences share one text. */
function splitCopyright(text) {
  const copyright = [];
  const body = [];
  for (const line of text.replace(/\r\n?/g, '\n').split('\n')) (COPYRIGHT_LINE.test(line) ? copyright : body).push(line);
  return { copyright: copyright.map((l) => l.trim()), body: body.join('\n').replace(/^\s+|\s+$/g, '') };
}

/** The texts table: one key per distinct text, "MIT", then "MIT#2", ... for variants of the same licence. */
function textTable() {
  const texts = {};
  const byText = new Map();
  return {
    texts,
    keyOf(license, body) {
      if (!body) return null;
      const norm = body.replace(/\s+/g, ' ').trim();
      const id = `${license}\u0000${norm}`;
      if (byText.has(id)) return byText.get(id);
      const base = license.replace(/[()]/g, '').trim() || 'UNKNOWN';
      let key = base;
      for (let n = 2; key in texts; n++) key = `${base}#${n}`;
      texts[key] = body;
      byText.set(id, key);
      return key;
    },
  };
}

function npmEntry(dir, name, table) {
  const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  const license = licenseOf(pkg);
  const file = licenceFileOf(dir);
  const { copyright, body } = file ? splitCopyright(file) : { copyright: [], body: '' };
  if (!copyright.length && typeof pkg.author === 'string') copyright.push(pkg.author);
  if (!copyright.length && pkg.author?.name) copyright.push(pkg.author.name);
  return { name: pkg.name ?? name, version: pkg.version ?? '', license, copyright, text: table.keyOf(license, body) };
}

/** Moves the export's source maps to the maps folder (a fresh export replaces it) and returns their sources. */
function moveMaps(dist, maps) {
  const found = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.js.map')) found.push(p);
      else if (e.name.endsWith('.js')) {
        const js = fs.readFileSync(p, 'utf8');
        const bare = js.replace(/\n\/\/# (sourceMappingURL|debugId)=[^\n]*/g, '');
        if (bare !== js) fs.writeFileSync(p, bare);
      }
    }
  };
  walk(dist);
  if (found.length) {
    fs.rmSync(maps, { recursive: true, force: true });
    fs.mkdirSync(maps, { recursive: true });
    for (const p of found) fs.renameSync(p, path.join(maps, path.basename(p)));
  }
  return mapSources(maps);
}

/** Every source path named by the maps in the folder. */
export function mapSources(maps) {
  if (!fs.existsSync(maps)) throw new Error(`licenses: no source maps in ${maps}`);
  return fs.readdirSync(maps).filter((f) => f.endsWith('.map')).flatMap((f) => JSON.parse(fs.readFileSync(path.join(maps, f), 'utf8')).sources ?? []);
}

function assetPaths(dist) {
  const out = [];
  const walk = (d) => {
    if (!fs.existsSync(d)) return;
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else out.push(path.relative(dist, p));
    }
  };
  walk(path.join(dist, 'assets'));
  return out.map((p) => '/' + p.replace(/^assets\//, ''));
}

function webPackages(sources, dist, table) {
  const found = packagesOfPaths([...sources, ...assetPaths(dist)]);
  const entries = new Map();
  for (const [rel, name] of found) {
    const dir = path.join(app, rel.replace(/^\/+/, ''));
    if (!fs.existsSync(path.join(dir, 'package.json'))) throw new Error(`licenses: no package.json for ${name} at ${dir}`);
    const e = npmEntry(dir, name, table);
    entries.set(`${e.name}@${e.version}`, e);
  }
  return [...entries.values()].sort((a, b) => a.name.localeCompare(b.name) || a.version.localeCompare(b.version));
}

function fontPackages(dist, table) {
  const fonts = new Set();
  for (const f of fs.existsSync(path.join(dist, 'fonts')) ? fs.readdirSync(path.join(dist, 'fonts')) : []) {
    const m = f.match(/^(.+?)-(latin|latin-ext|cyrillic|cyrillic-ext|greek|vietnamese)-\d+-normal\.woff2$/);
    if (m) fonts.add(`@fontsource/${m[1]}`);
  }
  const generated = fs.readFileSync(path.join(app, 'src/components/icons/paths.ts'), 'utf8');
  const icons = generated.match(/from (@[\w-]+\/[\w-]+)/)?.[1];
  return [...[...fonts].sort(), ...(icons ? [icons] : [])].map((name) => {
    const dir = path.join(app, 'node_modules', name);
    const e = npmEntry(dir, name, table);
    const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    const family = name.startsWith('@fontsource/') ? (pkg.description?.match(/^Self-host the (.+?) font/)?.[1] ?? name) : 'Material Symbols';
    return { name: family, license: e.license, copyright: e.copyright, text: e.text };
  });
}

const run = (cmd, args) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();

/** The -l libraries of the host's link line: its pkg-config modules, OpenSSL's libcrypto, the C++ runtime. */
export function hostLinkLibraries() {
  const cmake = fs.readFileSync(path.join(root, 'apps/desktop/CMakeLists.txt'), 'utf8');
  const modules = [...cmake.matchAll(/pkg_check_modules\(\s*\w+\s+REQUIRED\s+IMPORTED_TARGET\s+([^)]+)\)/g)].flatMap((m) => m[1].trim().split(/\s+/));
  const libs = new Set(run('pkg-config', ['--libs-only-l', ...modules]).split(/\s+/).map((l) => l.replace(/^-l/, '')).filter(Boolean));
  if (/OpenSSL::Crypto/.test(cmake)) libs.add('crypto');
  for (const l of ['stdc++', 'gcc_s', 'c', 'm']) libs.add(l);
  return [...libs];
}

/** The Debian packages that hold the files (after following links), by file; one dpkg-query for all. */
export function debianPackagesOf(files) {
  const spellings = new Map();
  for (const f of files) {
    let real;
    try {
      real = fs.realpathSync(f);
    } catch {
      continue;
    }
    // With the merged /usr the package may name the file under /lib, or the other way round.
    const alt = real.startsWith('/usr/lib/') ? real.slice(4) : real.startsWith('/lib/') ? `/usr${real}` : null;
    spellings.set(real, f);
    if (alt) spellings.set(alt, f);
  }
  const out = spawnSync('dpkg-query', ['-S', ...spellings.keys()], { encoding: 'utf8' }).stdout ?? '';
  const found = new Map();
  for (const line of out.split('\n')) {
    const m = line.match(/^([^:,]+)(?::[\w-]+)?: (.+)$/);
    if (m && spellings.has(m[2])) found.set(spellings.get(m[2]), m[1]);
  }
  return found;
}

function sharedObjectOf(lib) {
  for (const name of [`lib${lib}.so`, `lib${lib}.so.1`]) {
    const p = run('gcc', [`-print-file-name=${name}`]);
    if (p && p !== name && fs.existsSync(p)) {
      // libc.so and libgcc_s.so can be linker scripts: take the real object they name.
      const head = fs.readFileSync(p).subarray(0, 4);
      if (head.toString('latin1') === '\u007fELF') return p;
      const script = fs.readFileSync(p, 'utf8');
      const m = script.match(/(\/[^\s()]+\.so\.\d+)/);
      if (m && fs.existsSync(m[1])) return m[1];
    }
  }
  return null;
}

function dep5(text) {
  // The first files paragraph (usually "Files: *") states the package's main licence.
  const para = text.replace(/\r\n?/g, '\n').split(/\n\s*\n/).find((p) => /^Files:/m.test(p)) ?? '';
  const license = para.match(/^License:\s*(.+)$/m)?.[1].trim() ?? '';
  const m = para.match(/^Copyright:([\s\S]*?)(?=^\S|$(?![\s\S]))/m);
  const copyright = m ? m[1].split('\n').map((l) => l.trim()).filter((l) => l && l !== '.') : [];
  return { license, copyright };
}

function debianEntry(pkg, table) {
  const version = run('dpkg-query', ['-W', '-f=${Version}', pkg]);
  const file = `/usr/share/doc/${pkg}/copyright`;
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  const parsed = /^Format:/m.test(text) ? dep5(text) : { license: '', copyright: splitCopyright(text).copyright };
  const license = parsed.license || 'see copyright file';
  return { name: pkg, version, license, copyright: parsed.copyright.slice(0, 20), text: table.keyOf(license, text.trim()) };
}

function sqlcipherEntries(table) {
  const dir = run(path.join(root, 'scripts/fetch-sqlcipher'), []);
  const c = fs.readFileSync(path.join(dir, 'sqlite3.c'), 'utf8');
  const version = c.match(/#define CIPHER_VERSION_NUMBER ([\d.]+)/)?.[1] ?? '';
  const sqlite = c.match(/#define SQLITE_VERSION\s+"([\d.]+)"/)?.[1] ?? '';
  const at = c.indexOf('ZETETIC LLC');
  const start = c.lastIndexOf('/*', at);
  const block = c.slice(start, c.indexOf('*/', at)).split('\n').map((l) => l.replace(/^\s*\/?\*+ ?/, '')).join('\n');
  const { copyright, body } = splitCopyright(block.slice(block.indexOf('Copyright')));
  const blessing = c.match(/The author disclaims copyright[\s\S]*?give\./)?.[0].split('\n').map((l) => l.replace(/^\*\*\s?/, '')).join('\n') ?? '';
  return [
    { name: 'SQLCipher', version, license: 'BSD-3-Clause', copyright, text: table.keyOf('BSD-3-Clause', body) },
    { name: 'SQLite', version: sqlite, license: 'blessing', copyright: [], text: table.keyOf('blessing', blessing) },
  ];
}

function hostPackages(table) {
  const objects = new Map(hostLinkLibraries().map((lib) => [lib, sharedObjectOf(lib)]));
  const header = '/usr/include/nlohmann/json.hpp';
  const owners = debianPackagesOf([...objects.values(), header].filter(Boolean));
  const pkgs = new Set();
  for (const [lib, so] of objects) {
    const pkg = so && owners.get(so);
    if (!pkg) throw new Error(`licenses: no Debian package holds the library ${lib}`);
    pkgs.add(pkg);
  }
  if (owners.has(header)) pkgs.add(owners.get(header));
  return [...[...pkgs].sort().map((p) => debianEntry(p, table)), ...sqlcipherEntries(table)];
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [distArg, mapsArg] = process.argv.slice(2);
  if (!distArg || !mapsArg) {
    console.error('usage: licenses.mjs <dist> <maps dir>');
    process.exit(2);
  }
  const dist = path.resolve(distArg);
  const table = textTable();
  const sources = moveMaps(dist, path.resolve(mapsArg));
  const list = { texts: table.texts, fonts: [], web: [], host: [] };
  list.fonts = fontPackages(dist, table);
  list.web = webPackages(sources, dist, table);
  list.host = hostPackages(table);
  fs.writeFileSync(path.join(dist, 'licenses.json'), JSON.stringify(list));
  console.log(`[licenses] ${list.fonts.length} fonts, ${list.web.length} web packages, ${list.host.length} host packages`);
}
