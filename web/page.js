// The page around the game: loading with progress, the words a player reads, the sound output,
// settings kept in the browser, full screen, the end and playing again, a hidden page pausing the
// round, the offline cache, and step mode for the tests. page_logic.js comes first.
'use strict';

const params = new URLSearchParams(location.search);
const stepMode = params.has('step');
const canvas = document.getElementById('canvas');
const messageBox = document.getElementById('message');
const pageErrors = [];
const navigationStart = performance.now();
let firstPicture = null;
let gameRunning = false;

window.addEventListener('error', (e) => pageErrors.push(String(e.message)));
window.addEventListener('unhandledrejection', (e) => pageErrors.push(String(e.reason)));

// --- settings and language --------------------------------------------------------------------
// The game's settings file (key=value lines, as on the desktop) lives in the browser's local
// storage under this key, and in the game's file system at settingsPath while it runs.
const settingsKey = 'mokurin.settings';
const configHome = '/config';
const settingsPath = `${configHome}/mokurin/settings`;
function storedSettings() {
  try {
    return localStorage.getItem(settingsKey) || '';
  } catch (e) {
    return ''; // storage switched off: the defaults, every time
  }
}
function storeSettings(text) {
  try {
    localStorage.setItem(settingsKey, text);
  } catch (e) {
    console.warn('mokurin: the browser keeps no settings for this page');
  }
}
const initialSettings = storedSettings();
// The address may ask for a language for this visit (?lang=ja); else the settings, else the browser.
const languageAsked = params.get('lang') ? `language=${params.get('lang')}\n` : '';
let language = chooseLanguage(languageAsked || initialSettings, navigator.languages || [navigator.language], ['en', 'ja']);
let T = pageStrings[language];
document.documentElement.lang = language;

// --- words on the page ------------------------------------------------------------------------
function showMessage(caption, text, withReload = false) {
  const line = document.createElement('p');
  const strong = document.createElement('strong');
  strong.textContent = caption;
  line.append(strong, ' ', text);
  if (withReload) {
    const b = document.createElement('button');
    b.textContent = T.reload;
    b.addEventListener('click', () => location.reload());
    line.append(' ', b);
  }
  messageBox.append(line);
  messageBox.hidden = false;
}
let stopped = false;
function fail(text) {
  if (stopped) return;
  stopped = true;
  progress.hidden = true;
  showMessage(T.caption, text, text !== T.fileUrl && text !== T.noWasm && text !== T.noDecompression);
}

const progress = document.getElementById('progress');
const progressText = document.getElementById('progress-text');
const progressBar = progress.querySelector('.bar div');
function showProgress(caption, got, all) {
  progress.hidden = false;
  progressText.textContent = `${caption} ${T.megabytes(got / 1e6, all / 1e6)}`;
  progressBar.style.width = `${Math.min(100, (100 * got) / Math.max(all, 1)).toFixed(1)}%`;
}
progressText.textContent = T.loading;

const hint = document.getElementById('hint');
function showHint(text) {
  hint.firstElementChild.textContent = text;
  hint.hidden = !text;
}

// --- sound ------------------------------------------------------------------------------------
// The game's mixer fills a queue that the audio thread plays; the page keeps the queue about
// `lead` sample frames ahead of what is heard. A gain node between them fades the sound out when
// the page is hidden.
const audio = {
  ctx: null,
  node: null,
  gain: null,
  mode: 'none',
  rate: 0,
  lead: 0,
  posted: 0, // sample frames handed to the worklet
  anchor: 0, // audio clock (seconds) when posted was 0
  started: false,
  leadSum: 0,
  leadCount: 0,
  late: 0, // times the queue had run dry before the page topped it up
  played: 0, // sample frames the worklet played
  starved: 0, // worklet quanta that found the queue empty after sound had started
  peak: 0, // loudest sample the worklet played
  fades: 0, // fades out at a hidden page
};
const fadeSeconds = 0.25;

function samplesFromMixer(frames) {
  const ptr = Module._mokurin_audio_mix(frames);
  if (!ptr) return null;
  return new Int16Array(HEAP16.buffer, ptr, frames * 2);
}

function soundHintNow() {
  if (!firstPicture || !gameRunning) return;
  showHint(audio.ctx && audio.ctx.state !== 'running' ? T.soundHint : '');
}

function openAudio(rate, lead) {
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext || params.get('audio') === 'none') return noSound();
  try {
    audio.ctx = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
  } catch (e) {
    return noSound();
  }
  audio.rate = rate;
  audio.lead = lead;
  audio.gain = audio.ctx.createGain();
  audio.gain.connect(audio.ctx.destination);
  audio.ctx.addEventListener('statechange', soundHintNow);
  const useScriptProcessor = () => {
    // Pulls from the mixer on the page's thread, 1024 sample frames (23 ms) at a time.
    const node = audio.ctx.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = (e) => {
      const l = e.outputBuffer.getChannelData(0);
      const r = e.outputBuffer.getChannelData(1);
      const s = samplesFromMixer(l.length);
      for (let i = 0; i < l.length; ++i) {
        l[i] = s ? s[2 * i] / 32768 : 0;
        r[i] = s ? s[2 * i + 1] / 32768 : 0;
        audio.peak = Math.max(audio.peak, Math.abs(l[i]), Math.abs(r[i]));
      }
      audio.played += l.length;
    };
    node.connect(audio.gain);
    audio.node = node;
    audio.mode = 'script-processor';
  };
  if (audio.ctx.audioWorklet && params.get('audio') !== 'script-processor') {
    audio.ctx.audioWorklet
      .addModule('audio_worklet.js')
      .then(() => {
        const node = new AudioWorkletNode(audio.ctx, 'mokurin-feed', { numberOfInputs: 0, outputChannelCount: [2] });
        node.port.onmessage = (e) => {
          audio.played = e.data.played;
          audio.starved = e.data.starved;
          audio.peak = Math.max(audio.peak, e.data.peak);
        };
        node.connect(audio.gain);
        audio.node = node;
        audio.mode = 'worklet';
      })
      .catch(useScriptProcessor);
  } else {
    useScriptProcessor();
  }
  return true;
}

// No sound path at all: the game runs silent, and the page says so for a while.
function noSound() {
  audio.mode = 'none';
  const say = () => {
    showHint(T.noSound);
    setTimeout(() => showHint(''), 8000);
  };
  if (firstPicture) say();
  else Module.afterFirstPicture.push(say);
  return false;
}

// Mixes `frames` more for the worklet (fewer than 128 are not worth a message).
function postSamples(frames, ramp = null) {
  if (frames < 128) return;
  const s = samplesFromMixer(frames);
  if (!s) return;
  const f = new Float32Array(frames * 2);
  for (let i = 0; i < f.length; ++i) f[i] = (s[i] / 32768) * (ramp ? ramp(i >> 1) : 1);
  audio.node.port.postMessage(f, [f.buffer]);
  audio.posted += frames;
}

// Called at every animation frame: mixes what the worklet's queue lacks to be `lead` ahead.
function pumpAudio() {
  if (audio.mode !== 'worklet' || audio.ctx.state !== 'running') return;
  const now = audio.ctx.currentTime;
  if (!audio.started) {
    audio.started = true;
    audio.anchor = now;
  }
  const heard = Math.floor((now - audio.anchor) * audio.rate);
  let queued = audio.posted - heard;
  if (queued < 0) {
    // The page was held up longer than the lead: start the queue again from what is heard now.
    ++audio.late;
    audio.posted = heard;
    queued = 0;
  }
  audio.leadSum += queued;
  ++audio.leadCount;
  postSamples(audio.lead - queued);
}

// A hidden page gets no animation frames, so the queue would run dry and the sound stop dead:
// the sound fades out over a quarter second instead (mixed ahead for the worklet), then the
// context sleeps until the page is shown again.
function fadeOut() {
  if (!audio.ctx || audio.ctx.state !== 'running') return;
  ++audio.fades;
  const t = audio.ctx.currentTime;
  audio.gain.gain.cancelScheduledValues(t);
  audio.gain.gain.setValueAtTime(1, t);
  audio.gain.gain.linearRampToValueAtTime(0, t + fadeSeconds);
  if (audio.mode === 'worklet') postSamples(Math.round(fadeSeconds * audio.rate) + audio.lead);
  audio.fading = setTimeout(() => {
    if (document.hidden && audio.ctx.state === 'running') audio.ctx.suspend();
  }, fadeSeconds * 1000 + 50);
}
function fadeIn() {
  if (!audio.ctx || audio.ctx.state === 'closed') return;
  clearTimeout(audio.fading);
  const resume = audio.ctx.state === 'suspended' && audio.fades > 0 ? audio.ctx.resume() : Promise.resolve();
  resume.then(() => {
    const t = audio.ctx.currentTime;
    audio.gain.gain.cancelScheduledValues(t);
    audio.gain.gain.setValueAtTime(1, t);
  });
}

function closeAudio() {
  if (audio.ctx) audio.ctx.close();
  audio.mode = 'closed';
}

// Browsers start sound only after the player did something: the first key, click or tap.
function resumeAudio() {
  if (audio.ctx && audio.ctx.state === 'suspended' && !document.hidden) audio.ctx.resume();
}
for (const type of ['keydown', 'pointerdown', 'touchend']) window.addEventListener(type, resumeAudio, true);

// --- full screen ------------------------------------------------------------------------------
// The game says when it wants full screen (F11, Alt+Enter, the button, its settings at start-up);
// a browser allows it only just after a key or a tap, so a refused request is made again at the
// player's next one.
const fullscreenButton = document.getElementById('fullscreen');
let fullscreenWanted = false, fullscreenRefused = false;
function setFullscreen(on) {
  fullscreenWanted = on;
  const d = document;
  if (on && !d.fullscreenElement && d.documentElement.requestFullscreen) {
    d.documentElement.requestFullscreen().then(() => (fullscreenRefused = false), () => (fullscreenRefused = true));
  }
  if (!on && d.fullscreenElement) d.exitFullscreen().catch(() => {});
}
function askFullscreenAgain() {
  if (fullscreenRefused && fullscreenWanted && !document.fullscreenElement) setFullscreen(true);
}
for (const type of ['keydown', 'pointerup']) window.addEventListener(type, askFullscreenAgain, true);
// Left by the browser's own way (Escape): the game is told, as if F11 was pressed, so that its
// setting follows.
document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement && fullscreenWanted && gameRunning) pressKey('F11');
});
function pressKey(code) {
  window.dispatchEvent(new KeyboardEvent('keydown', { code, bubbles: true }));
  window.dispatchEvent(new KeyboardEvent('keyup', { code, bubbles: true }));
}
// Where the button goes: in the black bar beside or above the picture when there is room, else on
// the wood between the clock and the dial (game pixels 604-636 x 125-157), where there is nothing
// to read and no click region (render/click_map.h).
function placeFullscreenButton() {
  const c = canvas.getBoundingClientRect();
  const k = c.width / 640;
  const barSide = 36, margin = 4;
  const style = fullscreenButton.style;
  let x, y, size;
  if (window.innerWidth - (c.x + c.width) >= barSide + 2 * margin) {
    [x, y, size] = [window.innerWidth - barSide - margin, margin, barSide];
  } else if (c.y >= barSide + 2 * margin) {
    [x, y, size] = [window.innerWidth - barSide - margin, margin, barSide];
  } else {
    [x, y, size] = [c.x + 604 * k, c.y + 125 * k, 32 * k];
  }
  style.left = `${x}px`;
  style.top = `${y}px`;
  style.width = style.height = `${size}px`;
}
window.addEventListener('resize', placeFullscreenButton);
document.addEventListener('fullscreenchange', placeFullscreenButton);
placeFullscreenButton();
fullscreenButton.title = T.fullscreen;
fullscreenButton.setAttribute('aria-label', T.fullscreen);
fullscreenButton.addEventListener('pointerup', (e) => {
  e.stopPropagation();
  pressKey('F11'); // the game's own key: the setting is kept as with the keyboard
});

// --- a hidden page ------------------------------------------------------------------------------
// While the page is hidden it gets no frames, so the round's clock stops; it also presses the
// game's own pause key, so that a returning player finds the round paused (Space or a tap on the
// clock resumes it).
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    if (gameRunning && !stepMode) {
      const s = mokurin.state();
      if (s.Game_Now_Flg && !s.Game_Stop_Flg) pressKey('Space');
    }
    fadeOut();
  } else {
    fadeIn();
  }
});

// --- the end ------------------------------------------------------------------------------------
function showEnd() {
  const end = document.getElementById('end');
  document.getElementById('end-text').textContent = T.ended;
  document.getElementById('end-hint').textContent = T.playAgainHint;
  const again = document.getElementById('again');
  again.textContent = T.playAgain;
  end.hidden = false;
  fullscreenButton.hidden = true;
  showHint('');
  const playAgain = (e) => {
    if (e && e.repeat) return;
    location.reload(); // the game anew, from the cache when offline
  };
  again.addEventListener('click', playAgain);
  setTimeout(() => {
    window.addEventListener('keydown', playAgain);
    window.addEventListener('pointerdown', playAgain);
  }, 300); // not the very press that chose Quit
  again.focus();
}

// --- loading ------------------------------------------------------------------------------------
// What the first picture needs comes first: the program and the first screen's pictures; then the
// round's atlases, then the sounds. Each package is checked against the build's checksum.
async function fetchBytes(file, expected, onBytes) {
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new Error(T.failed);
  }
  if (!response.ok) throw new Error(T.failed);
  const reader = response.body.getReader();
  const parts = [];
  let got = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      onBytes(value.length);
    }
  } catch (e) {
    throw new Error(T.short);
  }
  if (got !== expected) throw new Error(got < expected ? T.short : T.damaged);
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const p of parts) {
    bytes.set(p, at);
    at += p.length;
  }
  return bytes;
}

async function unpack(pkg, bytes) {
  if (crc32(bytes) !== pkg.crc32) throw new Error(T.damaged);
  const files = [];
  for (const f of pkg.files) {
    let body = bytes.subarray(f.at, f.at + f.size);
    if (f.gzip) {
      if (typeof DecompressionStream !== 'function') throw new Error(T.noDecompression);
      try {
        const stream = new Blob([body]).stream().pipeThrough(new DecompressionStream('gzip'));
        body = new Uint8Array(await new Response(stream).arrayBuffer());
      } catch (e) {
        throw new Error(T.damaged);
      }
    }
    if (body.length !== f.bytes) throw new Error(T.damaged);
    files.push({ path: `${f.dir || pkg.dir}/${f.name}`, body });
  }
  return files;
}

const unpacked = {}; // package key -> files, until written
function writeFiles(files) {
  for (const f of files) {
    FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf('/')));
    FS.writeFile(f.path, f.body);
  }
}

var Module = {
  canvas,
  showMessage: (caption, text) => showMessage(caption, text),
  openAudio,
  pumpAudio,
  closeAudio,
  setFullscreen,
  stepMode,
  stepSeed: params.get('seed') || '1',
  stepKeys: params.get('keys') || '',
  filesLater: !stepMode, // the round's atlases and the sounds come after the first picture
  afterFirstPicture: [],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  preRun: [() => {
    ENV.LANG = localeFor(language);
    ENV.XDG_CONFIG_HOME = configHome;
    FS.mkdirTree(`${configHome}/mokurin`);
    // The game reads the language from its settings before the locale: where they name another
    // one than the pictures fetched (?lang= for this visit, a language this build lacks), the
    // game's copy names the fetched one.
    const named = settingsValue(initialSettings, 'language');
    const forGame = named && named !== language
      ? initialSettings.replace(/^(\s*language\s*=).*$/m, `$1${language}`) : initialSettings;
    if (forGame) FS.writeFile(settingsPath, forGame);
    for (const key of Object.keys(unpacked)) {
      writeFiles(unpacked[key]);
      delete unpacked[key];
    }
  }],
  onRuntimeInitialized() {
    gameRunning = !stepMode;
  },
  onPresent() {
    if (firstPicture !== null) return;
    firstPicture = performance.now();
    progress.hidden = true;
    if (!stepMode) fullscreenButton.hidden = false;
    soundHintNow();
    for (const f of Module.afterFirstPicture) f();
  },
  onSettingsSaved(path) {
    let text = '';
    try {
      text = FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return;
    }
    storeSettings(mergeSettings(text, storedSettings()));
    // L switched the pictures' language: this page holds only one language's pictures, so it
    // loads again in the other one (from the offline copy when there is one).
    const chosen = settingsValue(text, 'language');
    const languages = (window.mokurinBuild && window.mokurinBuild.languages) || [];
    if (!stepMode && chosen && chosen !== language && languages.includes(chosen)) {
      const again = new URL(location.href);
      again.searchParams.delete('lang');
      location.replace(again.href);
    }
  },
  onWaitingForPictures(waiting) {
    waitingForPictures = waiting;
    if (waiting) showProgress(T.loadingPictures, laterGot, laterAll);
    else progress.hidden = true;
  },
  onGameEnd(code) {
    gameRunning = false;
    window.mokurinExitCode = code;
    progress.hidden = true;
    if (stepMode) return;
    // Ended before its first picture: the game said why (above); the page says what to do.
    if (firstPicture === null) fail(T.stopped);
    else if (code === 0 && messageBox.hidden) showEnd();
  },
  onAbort(what) {
    fail(`${T.stopped} (${what})`);
  },
};
let waitingForPictures = false, laterGot = 0, laterAll = 0;

// The files that came after start-up, into the game's data/ as it runs.
// They are fetched after the first picture, so the program runs by then.
function arrived(key, files) {
  writeFiles(files);
  if (gameRunning) Module._mokurin_files_arrived();
}

async function load() {
  if (location.protocol === 'file:') return fail(T.fileUrl);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return fail(T.noWasm);
  let build;
  try {
    const r = await fetch('build.json', { cache: 'no-cache' });
    if (!r.ok) throw new Error();
    build = await r.json();
  } catch (e) {
    return fail(T.failed);
  }
  if (!build.languages.includes(language)) {
    language = 'en';
    T = pageStrings.en;
    document.documentElement.lang = language;
    fullscreenButton.title = T.fullscreen;
    fullscreenButton.setAttribute('aria-label', T.fullscreen);
  }
  window.mokurinBuild = build;
  const first = `first.${language}`, round = `round.${language}`;
  const firstNeeds = stepMode ? [first, round, 'sounds'] : [first];
  const later = stepMode ? [] : [round, 'sounds'];
  let got = 0;
  const all = build.program['mokurin.js'].bytes + build.program['mokurin.wasm'].bytes +
    firstNeeds.reduce((s, k) => s + build.packages[k].bytes, 0);
  const counted = (n) => {
    got += n;
    showProgress(T.loading, got, all);
  };
  showProgress(T.loading, 0, all);
  try {
    const [js, wasm, ...packages] = await Promise.all([
      fetchBytes('mokurin.js', build.program['mokurin.js'].bytes, counted),
      fetchBytes('mokurin.wasm', build.program['mokurin.wasm'].bytes, counted),
      ...firstNeeds.map((k) => fetchBytes(build.packages[k].file, build.packages[k].bytes, counted)),
    ]);
    for (let i = 0; i < firstNeeds.length; ++i) unpacked[firstNeeds[i]] = await unpack(build.packages[firstNeeds[i]], packages[i]);
    if (crc32(js) !== build.program['mokurin.js'].crc32 || crc32(wasm) !== build.program['mokurin.wasm'].crc32)
      throw new Error(T.damaged);
    Module.wasmBinary = wasm.buffer;
    const script = document.createElement('script');
    script.text = new TextDecoder().decode(js);
    document.body.append(script);
  } catch (e) {
    return fail(e.message || T.failed);
  }
  // After the first picture, one package after the other; the page's offline cache last.
  const fetchLater = async () => {
    laterAll = build.packages[round].bytes; // what a round waits for
    try {
      for (const key of later) {
        const bytes = await fetchBytes(build.packages[key].file, build.packages[key].bytes, (n) => {
          if (key !== round) return;
          laterGot += n;
          if (waitingForPictures) showProgress(T.loadingPictures, laterGot, laterAll);
        });
        arrived(key, await unpack(build.packages[key], bytes));
      }
    } catch (e) {
      return fail(e.message || T.failed);
    }
    if ('serviceWorker' in navigator && !stepMode)
      navigator.serviceWorker.register(`sw.js?lang=${language}`).catch((e) => console.warn(`mokurin: no offline copy: ${e}`));
  };
  if (later.length) Module.afterFirstPicture.push(fetchLater);
}
load();

// What the tests and the measurements read.
window.mokurin = {
  errors: pageErrors,
  firstPictureMs: () => firstPicture,
  navigationStart,
  language: () => language,
  settings: storedSettings,
  fullscreenWanted: () => fullscreenWanted,
  audio: () => ({
    mode: audio.mode,
    state: audio.ctx ? audio.ctx.state : 'none',
    gain: audio.gain ? audio.gain.gain.value : 1,
    fades: audio.fades,
    leadMs: audio.leadCount ? ((audio.leadSum / audio.leadCount) * 1000) / audio.rate : 0,
    targetLeadMs: (audio.lead * 1000) / (audio.rate || 1),
    baseLatencyMs: audio.ctx && audio.ctx.baseLatency ? audio.ctx.baseLatency * 1000 : 0,
    late: audio.late,
    starved: audio.starved,
    playedFrames: audio.played,
    peak: audio.peak,
  }),
  frameMsMedian: (n) => Module._mokurin_frame_ms_median(n || 0),
  framesRun: () => Module._mokurin_frames_run(),
  framesMissed: () => Module._mokurin_frames_missed(),
  state: () => JSON.parse(UTF8ToString(Module._mokurin_state())),
  clickRegions: () => JSON.parse(UTF8ToString(Module._mokurin_click_regions())),
  step: (n, all = false) => UTF8ToString(Module._mokurin_step(n, all ? 1 : 0)),
  stepShow: () => Module._mokurin_step_show(),
};
