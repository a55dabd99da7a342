// The page's decisions that need no browser (web/page_logic.js): which language's pictures it
// fetches, the settings lines it keeps, and the packages' checksum.
//   node tests/web/page_logic.test.mjs
import { createRequire } from 'node:module';
import { checks } from './checks.mjs';

const require = createRequire(import.meta.url);
const { chooseLanguage, mergeSettings, localeFor, crc32, pageStrings } = require('../../web/page_logic.js');
const t = checks();

// settings file, browser languages, languages the build has -> pictures
const languageCases = [
  ['', ['ja-JP', 'en'], ['en', 'ja'], 'ja'],
  ['', ['ja'], ['en'], 'en'], // no Japanese set built: English
  ['', ['fr-FR', 'ja'], ['en', 'ja'], 'ja'], // the first language the build has
  ['', ['en-GB', 'ja'], ['en', 'ja'], 'en'],
  ['', [], ['en', 'ja'], 'en'],
  ['language=en\n', ['ja-JP'], ['en', 'ja'], 'en'], // the setting wins over the browser
  ['mute=1\nlanguage=ja\n', ['en-US'], ['en', 'ja'], 'ja'],
  ['language=ja\n', ['en-US'], ['en'], 'en'], // set, but not built
  ['language=xx\n', ['ja'], ['en', 'ja'], 'ja'], // unknown: the browser decides
  ['language = JA \n', [], ['en', 'ja'], 'ja'],
];
for (const [settings, browser, available, want] of languageCases) {
  const got = chooseLanguage(settings, browser, available);
  t.ok(got === want, `language for settings ${JSON.stringify(settings)}, browser ${JSON.stringify(browser)}, ` +
    `built ${available.join('+')}: ${got} (want ${want})`);
}
t.ok(localeFor('ja').startsWith('ja') && localeFor('en').startsWith('en'), 'LANG follows the language');

// What the game wrote, what was stored before -> what is stored now
const mergeCases = [
  ['fullscreen=0\nmute=1\nvolume=7\n', 'fullscreen=0\nmute=0\nvolume=10\nlanguage=ja\n',
    'fullscreen=0\nmute=1\nvolume=7\nlanguage=ja\n'],
  ['fullscreen=1\nmute=0\nvolume=10\n', '', 'fullscreen=1\nmute=0\nvolume=10\n'],
  ['mute=1\nlanguage=en\n', 'language=ja\n', 'mute=1\nlanguage=en\n'], // the game's own line wins
  ['mute=1', 'language=ja', 'mute=1\nlanguage=ja\n'],
];
for (const [written, before, want] of mergeCases) {
  const got = mergeSettings(written, before);
  t.ok(got === want, `settings kept: ${JSON.stringify(written)} over ${JSON.stringify(before)} gives ${JSON.stringify(got)}`);
}

t.ok(crc32(new TextEncoder().encode('123456789')) === 0xcbf43926, 'CRC-32 of the check string is cbf43926');
const keys = (l) => Object.keys(pageStrings[l]).sort().join(',');
t.ok(keys('en') === keys('ja'), 'the Japanese page says everything the English one does');
t.done();
