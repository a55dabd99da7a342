// The page's decisions that need no browser, shared with the build (web/pack.mjs) and the tests:
// the words a player reads, in one table per language; which language's pictures to fetch; the
// checksum of the packages; and the settings file's lines the page itself reads.
'use strict';

const pageStrings = {
  en: {
    loading: 'Loading もくりん…',
    loadingPictures: 'Loading the pictures for the round…',
    megabytes: (got, all) => `${got.toFixed(1)} of ${all.toFixed(1)} MB`,
    soundHint: 'Tap or press any key to turn the sound on',
    noSound: 'This browser gives web pages no sound: the game plays silently.',
    fileUrl: 'This page must be served over http, not opened as a file. In the game\'s source folder, run\n' +
      '    bash scripts/web.sh serve\nor, in this page\'s own folder,\n    python3 -m http.server 8080\n' +
      'and open http://127.0.0.1:8080/ in the browser.',
    noWasm: 'This browser cannot run the game: it lacks WebAssembly. A current Firefox, Chrome, Edge or Safari can.',
    noDecompression: 'This browser is too old to unpack the game\'s pictures. A current Firefox, Chrome, Edge or Safari can.',
    failed: 'The game could not be downloaded. Check the connection, then reload the page.',
    short: 'The download was cut short. Please reload the page.',
    damaged: 'Part of the game arrived damaged. Please reload the page.',
    stopped: 'Sorry, the game stopped with an error. Please reload the page.',
    reload: 'Reload',
    ended: 'Thanks for playing!',
    playAgain: 'Play again',
    playAgainHint: 'or press any key or tap',
    fullscreen: 'Full screen',
    caption: 'もくりん',
  },
  ja: {
    loading: 'もくりん を よみこみちゅう…',
    loadingPictures: 'ラウンドの え を よみこみちゅう…',
    megabytes: (got, all) => `${got.toFixed(1)} / ${all.toFixed(1)} MB`,
    soundHint: 'タップするか キーを おすと おとが でます',
    noSound: 'このブラウザでは おとが でません。おとなしで あそべます。',
    fileUrl: 'このページは ファイルとして ひらけません。ゲームの ソースの フォルダで\n' +
      '    bash scripts/web.sh serve\nを、または この ページの フォルダで\n    python3 -m http.server 8080\n' +
      'を うごかし、ブラウザで http://127.0.0.1:8080/ を ひらいてください。',
    noWasm: 'このブラウザでは あそべません（WebAssembly が ありません）。あたらしい ブラウザで ひらいてください。',
    noDecompression: 'このブラウザは ふるすぎて え を ひらけません。あたらしい ブラウザで ひらいてください。',
    failed: 'ダウンロード できませんでした。つながりを たしかめて、ページを よみこみなおしてください。',
    short: 'ダウンロードが とちゅうで きれました。ページを よみこみなおしてください。',
    damaged: 'とどいた ファイルが こわれていました。ページを よみこみなおしてください。',
    stopped: 'ごめんなさい、エラーで ゲームが とまりました。ページを よみこみなおしてください。',
    reload: 'よみこみなおす',
    ended: 'あそんでくれて ありがとう！',
    playAgain: 'もういちど あそぶ',
    playAgainHint: 'キーを おすか タップしても はじまります',
    fullscreen: 'ぜんがめん',
    caption: 'もくりん',
  },
};

// The value of a `name=value` line of the settings file, or null.
function settingsValue(text, name) {
  for (const line of String(text || '').split('\n')) {
    const m = /^\s*([A-Za-z_]+)\s*=\s*(.*?)\s*$/.exec(line);
    if (m && m[1] === name) return m[2];
  }
  return null;
}

// The file as the game wrote it, with the lines it does not know of kept from the one before
// (the page's own `language=`), so that nothing the player set is lost.
function mergeSettings(written, before) {
  const known = new Set();
  for (const line of String(written || '').split('\n')) {
    const m = /^\s*([A-Za-z_]+)\s*=/.exec(line);
    if (m) known.add(m[1]);
  }
  const kept = String(before || '').split('\n').filter((line) => {
    const m = /^\s*([A-Za-z_]+)\s*=/.exec(line);
    return m && !known.has(m[1]);
  });
  let text = String(written || '');
  if (kept.length) text += (text === '' || text.endsWith('\n') ? '' : '\n') + kept.join('\n') + '\n';
  return text;
}

// The language of the pictures: `language=` in the settings when it names one the build has, else
// the first of the browser's languages that the build has, else English.
function chooseLanguage(settingsText, browserLanguages, available) {
  const has = (l) => available.includes(l);
  const set = settingsValue(settingsText, 'language');
  if (set && has(set.toLowerCase())) return set.toLowerCase();
  for (const l of browserLanguages || []) {
    const base = String(l).toLowerCase().split(/[-_]/)[0];
    if (has(base)) return base;
  }
  return 'en';
}

// The locale the game's platform layer reads (LANG) for a language.
function localeFor(language) {
  return language === 'ja' ? 'ja_JP.UTF-8' : 'en_US.UTF-8';
}

// CRC-32 (the zlib polynomial) of bytes, as the build writes it for each package.
const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

if (typeof module === 'object' && module.exports)
  module.exports = { pageStrings, settingsValue, mergeSettings, chooseLanguage, localeFor, crc32 };
