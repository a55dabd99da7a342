// Writes the page's files into the browser build's folder (scripts/web.sh runs it after emcc):
//   node web/pack.mjs OUT DATA_DIR WEB_ASSETS_DIR
// data/ goes out in packages, fetched by the page in this order: the pictures of the first screen,
// the round's two big atlases, then the sounds (which cannot play before the player's first tap
// anyway). Pictures come per language (DATA_DIR/ja/ when the generator drew it), sounds are shared.
// A file is stored gzipped inside its package when that saves a tenth or more (the UI atlas is a
// BMP). build.json lists the program's two files and every package with its size and CRC-32; a
// package's name carries its
// checksum, so no cache can hand out an old one under the new name. sw.js gets the SHA-256 of
// every file and a version made of them: no time and no path of this machine goes into any file.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const require = createRequire(import.meta.url);
const { crc32 } = require('./page_logic.js');
const here = dirname(fileURLToPath(import.meta.url));
const [out, dataDir, webAssets] = process.argv.slice(2);
if (!out || !dataDir || !webAssets) {
  console.error('usage: node web/pack.mjs OUT DATA_DIR WEB_ASSETS_DIR');
  process.exit(2);
}

// The game's own list of its files, as the game names them.
const names = {};
for (const m of readFileSync(join(here, '../platform/data_files.h'), 'utf8').matchAll(/(k\w+)\[\] = "data\\\\([^"]+)";/g))
  names[m[1]] = m[2];
const firstScreen = [names.kUiAtlas, names.kBackground];
const roundPictures = [names.kQuestionAtlas, names.kAnswerAtlas];
const sounds = [names.kMusic, names.kMenuMove, names.kConfirm, names.kCorrect, names.kWrong, names.kTick, names.kGo];
if ([...firstScreen, ...roundPictures, ...sounds].some((n) => !n)) throw new Error('data_files.h: a file name is missing');

function pack(key, dir, files) {
  const parts = [], entries = [];
  let at = 0;
  for (const { name, path, own } of files) {
    const raw = readFileSync(path);
    const packed = gzipSync(raw, { level: 9 });
    const gzip = packed.length <= raw.length * 0.9;
    const body = gzip ? packed : raw;
    entries.push({ name, at, size: body.length, bytes: raw.length, gzip, ...(own ? { dir: own } : {}) });
    parts.push(body);
    at += body.length;
  }
  const bytes = Buffer.concat(parts);
  const crc = crc32(bytes);
  const file = `${key}.${crc.toString(16).padStart(8, '0')}.pack`;
  writeFileSync(join(out, file), bytes);
  return { file, bytes: bytes.length, crc32: crc, dir, files: entries };
}

// A language's pictures: those with words from its own folder, the others (the backdrop) shared
// from data/ itself, where the game finds them in every language.
const fromData = (sub, list) => list.map((name) =>
  sub && !existsSync(join(dataDir, sub, name)) ? { name, path: join(dataDir, name), own: 'data' }
    : { name, path: join(dataDir, sub, name) });
const languages = ['en'];
if (existsSync(join(dataDir, 'ja', names.kUiAtlas))) languages.push('ja');

// Files of an earlier build that this one does not write.
for (const f of readdirSync(out)) if (f.endsWith('.pack') || f === 'mokurin.data' || f === 'favicon.png') rmSync(join(out, f));

const packages = {};
for (const lang of languages) {
  const sub = lang === 'en' ? '' : lang;
  const dir = lang === 'en' ? 'data' : `data/${lang}`;
  packages[`first.${lang}`] = pack(`first.${lang}`, dir, fromData(sub, firstScreen));
  packages[`round.${lang}`] = pack(`round.${lang}`, dir, fromData(sub, roundPictures));
}
packages.sounds = pack('sounds', 'data', sounds.map((name) => ({
  name, path: name === names.kMusic ? join(webAssets, name) : join(dataDir, name),
})));

for (const f of ['index.html', 'page.js', 'page_logic.js', 'audio_worklet.js', 'manifest.webmanifest'])
  copyFileSync(join(here, f), join(out, f));
for (const f of ['icon-192.png', 'icon-512.png']) copyFileSync(join(webAssets, f), join(out, f));

const sha256 = (buf) => createHash('sha256').update(buf).digest('hex');
const served = () => readdirSync(out).filter((f) => statSync(join(out, f)).isFile() && f !== 'sw.js' && f !== 'build.json').sort();
const sums = Object.fromEntries(served().map((f) => [f, sha256(readFileSync(join(out, f)))]));
const version = sha256(Object.entries(sums).map(([f, s]) => `${s}  ${f}\n`).join('')).slice(0, 16);
const program = Object.fromEntries(['mokurin.js', 'mokurin.wasm'].map((f) => {
  const bytes = readFileSync(join(out, f));
  return [f, { bytes: bytes.length, crc32: crc32(bytes) }];
}));
const build = { version, languages, program, packages };
writeFileSync(join(out, 'build.json'), JSON.stringify(build, null, 1) + '\n');
sums['build.json'] = sha256(readFileSync(join(out, 'build.json')));

// The files of one language only: the offline copy holds the player's language, not every one.
const byLanguage = Object.fromEntries(languages.map((l) => [l, [packages[`first.${l}`].file, packages[`round.${l}`].file]]));
const sw = readFileSync(join(here, 'sw.js'), 'utf8').replace(
  /^const BUILD = .*$/m, `const BUILD = ${JSON.stringify({ version, files: sums, byLanguage })};`);
if (!sw.includes(version)) throw new Error('web/sw.js: no BUILD line to fill');
writeFileSync(join(out, 'sw.js'), sw);

const mb = (n) => (n / 1e6).toFixed(2);
for (const [key, p] of Object.entries(packages)) console.log(`   ${p.file}: ${mb(p.bytes)} MB (${p.files.map((f) => f.name).join(', ')})`);
console.log(`   version ${version}; languages ${languages.join(', ')}`);
