// The page around the game: the canvas, the game's messages, the sound output, and step mode for
// the tests. Loaded before mokurin.js, which reads the Module object set up here.
'use strict';

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('canvas');
const messageBox = document.getElementById('message');
const pageErrors = [];

function showMessage(caption, text) {
  const line = document.createElement('p');
  const strong = document.createElement('strong');
  strong.textContent = caption;
  line.append(strong, ' ', text);
  messageBox.append(line);
  messageBox.hidden = false;
}

window.addEventListener('error', (e) => pageErrors.push(String(e.message)));
window.addEventListener('unhandledrejection', (e) => pageErrors.push(String(e.reason)));

// --- sound ------------------------------------------------------------------------------------
// The game's mixer fills a queue that the audio thread plays; the page keeps the queue about
// `lead` sample frames ahead of what is heard.
const audio = {
  ctx: null,
  node: null,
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
};

function samplesFromMixer(frames) {
  const ptr = Module._mokurin_audio_mix(frames);
  if (!ptr) return null;
  return new Int16Array(HEAP16.buffer, ptr, frames * 2);
}

function openAudio(rate, lead) {
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return false;
  try {
    audio.ctx = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
  } catch (e) {
    return false;
  }
  audio.rate = rate;
  audio.lead = lead;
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
    node.connect(audio.ctx.destination);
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
        node.connect(audio.ctx.destination);
        audio.node = node;
        audio.mode = 'worklet';
      })
      .catch(useScriptProcessor);
  } else {
    useScriptProcessor();
  }
  return true;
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
  const want = audio.lead - queued;
  if (want < 128) return;
  const s = samplesFromMixer(want);
  if (!s) return;
  const f = new Float32Array(want * 2);
  for (let i = 0; i < f.length; ++i) f[i] = s[i] / 32768;
  audio.node.port.postMessage(f, [f.buffer]);
  audio.posted += want;
}

function closeAudio() {
  if (audio.ctx) audio.ctx.close();
  audio.mode = 'closed';
}

// Browsers start sound only after the player did something: the first key, click or tap.
function resumeAudio() {
  if (audio.ctx && audio.ctx.state === 'suspended') audio.ctx.resume();
}
for (const type of ['keydown', 'pointerdown', 'touchend']) window.addEventListener(type, resumeAudio, true);

// --- measurements and tests ---------------------------------------------------------------------
const navigationStart = performance.now();
let firstPicture = null;

var Module = {
  canvas,
  showMessage,
  openAudio,
  pumpAudio,
  closeAudio,
  stepMode: params.has('step'),
  stepSeed: params.get('seed') || '1',
  stepKeys: params.get('keys') || '',
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onPresent() {
    if (firstPicture === null) firstPicture = performance.now();
  },
  onGameEnd(code) {
    window.mokurinExitCode = code;
    if (!Module.stepMode && code === 0 && messageBox.hidden) showMessage('もくりん', '— おしまい —');
  },
  onAbort(what) {
    showMessage('もくりん', `stopped: ${what}`);
  },
};

// What the tests and the measurements read.
window.mokurin = {
  errors: pageErrors,
  firstPictureMs: () => firstPicture,
  navigationStart,
  audio: () => ({
    mode: audio.mode,
    state: audio.ctx ? audio.ctx.state : 'none',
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
  step: (n, all = false) => UTF8ToString(Module._mokurin_step(n, all ? 1 : 0)),
  stepShow: () => Module._mokurin_step_show(),
};
