/*
 * Synthesizes the game's music loop and six short effects as PCM sample bytes. Each voice is a
 * lambda of seconds since its note began, and Mix::add scales it by gain and pan and sums it into
 * a stereo buffer of doubles. music() builds a wrapping 32-second mix by laying melody, harmony
 * and drums over each bar of kSong, while each effect fills its own non-wrapping mix through
 * effect(). encode then folds, clamps and packs the mix into 8- or 16-bit bytes, sounds() gathers
 * all seven, and write_wav passes one to the WAV writer.
 */
#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/data_files.h"
#include "tools/formats/wav_write.h"

namespace assetgen {
namespace {

constexpr double kTau = 2 * M_PI;

// Note 69 gives 440 Hz and every 12 notes double the frequency, so 81 gives 880 Hz.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// A stereo mix buffer whose end wraps round to its start, so the music loops without a seam.
struct Mix {
  std::uint32_t rate;
  size_t frames;
  bool wrap;
  std::vector<double> l, r;
  Mix(std::uint32_t rt, double seconds, bool wraps)
      : rate(rt), frames(static_cast<size_t>(std::lround(seconds * rt))), wrap(wraps), l(frames), r(frames) {}
  void add(double t0, double len, double pan, double gain, auto voice) {
    const long start = std::lround(t0 * rate), n = std::lround(len * rate);
    // This is a constant-power pan mapping -1..1 to an angle of 0..pi/2. Pan 0 gives each side
    // gain times 0.7071, and pan -1 sends everything left.
    const double gl = gain * std::cos((pan + 1) * M_PI / 4), gr = gain * std::sin((pan + 1) * M_PI / 4);
    for (long i = 0; i < n; ++i) {
      long k = start + i;
      // With wrap, samples past the end fold back to the start, so a tail rung in bar 16 also
      // sounds under bar 1 and the loop has no seam. Without wrap, the next line drops them.
      if (wrap) k %= static_cast<long>(frames);
      if (k < 0 || k >= static_cast<long>(frames)) continue;
      const double v = voice(static_cast<double>(i) / rate);
      l[static_cast<size_t>(k)] += v * gl;
      r[static_cast<size_t>(k)] += v * gr;
    }
  }
};

struct Noise {
  std::uint32_t s = 12345;
  double next() {
    s = s * 1103515245u + 12345u;
    // Sixteen bits of the state are scaled to -1.0 up to just under 1.0, with the same fixed-seed
    // sequence on every run.
    return ((s >> 9) & 0xFFFF) / 32768.0 - 1.0;
  }
};

// Soft attack and release so no note starts or stops with a click.
double edge(double t, double len, double attack = 0.004, double release = 0.02) {
  // The envelope rises over attack and falls over release, and past len it goes negative and is
  // clamped to 0. With the default attack, t = 0.002 gives 0.5.
  return std::clamp(std::min(t / attack, (len - t) / release), 0.0, 1.0);
}

// The second partial and the slightly sharp 3.01 partial fade much faster (rates 6 and 14 per
// second) than the whole tone's decay.
double bell(double f, double t, double decay) {
  return (std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2 * f * t) * std::exp(-t * 6) +
          0.12 * std::sin(kTau * 3.01 * f * t) * std::exp(-t * 14)) *
         std::exp(-t / decay);
}

std::vector<std::uint8_t> encode(const Mix& m, std::uint16_t channels, std::uint16_t bits, double gain) {
  std::vector<std::uint8_t> out;
  out.reserve(m.frames * channels * (bits / 8));
  for (size_t i = 0; i < m.frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Mono folds left and right and scales by 0.7071, so a centred voice with 0.7071 on each
      // side comes back at about its own level: 1.414 × 0.7071 ≈ 1.0.
      const double v =
          std::clamp((channels == 1 ? (m.l[i] + m.r[i]) * 0.7071 : (c ? m.r[i] : m.l[i])) * gain, -1.0, 1.0);
      if (bits == 8) {
        // 8-bit samples are unsigned and centred on 128, so v of -1, 0 and 1 become 1, 128 and
        // 255.
        out.push_back(static_cast<std::uint8_t>(std::lround(128 + v * 127)));
      } else {
        // 16-bit samples are signed and are written low byte first.
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      }
    }
  return out;
}

// --- Music: 16 bars at 120 beats a minute, a music-box tune over marimba chords. ---

struct Bar {
  const char* chord;
  int bass;            // MIDI root
  int tones[4];        // chord notes, 0 for none
  const char* melody;  // eight eighth-note slots: a note, '-' to hold, '.' for rest
};

const Bar kSong[16] = {
    {"C", 48, {60, 64, 67, 0}, "E5 G5 C6 - G5 - E5 -"}, {"Am", 45, {57, 60, 64, 0}, "A5 - G5 E5 C5 - E5 -"},
    {"F", 41, {57, 60, 65, 0}, "F5 - A5 - C6 - A5 G5"}, {"G", 43, {55, 59, 62, 0}, "G5 - - - D5 . G5 ."},
    {"C", 48, {60, 64, 67, 0}, "E5 G5 C6 - D6 - C6 -"}, {"Am", 45, {57, 60, 64, 0}, "A5 - C6 - E6 - D6 C6"},
    {"Dm", 50, {62, 65, 69, 0}, "D6 - A5 - F5 - A5 -"}, {"G", 43, {55, 59, 62, 0}, "G5 - B5 - D6 - - ."},
    {"F", 41, {57, 60, 65, 0}, "C6 - A5 - F5 - A5 C6"}, {"G", 43, {55, 59, 62, 0}, "B5 - G5 - D5 - G5 B5"},
    {"Em", 40, {59, 64, 67, 0}, "B5 - G5 - E5 - G5 -"}, {"Am", 45, {57, 60, 64, 0}, "A5 - E5 - C6 - A5 -"},
    {"F", 41, {57, 60, 65, 0}, "A5 - C6 - F6 - E6 D6"}, {"G", 43, {55, 59, 62, 0}, "D6 - B5 - G5 - B5 D6"},
    {"C", 48, {60, 64, 67, 0}, "C6 - G5 - E5 - G5 -"},  {"G7", 43, {55, 59, 62, 65}, "F5 - D5 - B4 - D5 G5"},
};

int note_number(const std::string& n) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The code expects an uppercase letter, an optional '#' that raises the note a semitone, and
  // then a single octave digit. "C4" gives 0 + 12 × 5 = 60, and "A4" gives 69, which is 440 Hz.
  int v = base[n[0] - 'A'];
  size_t i = 1;
  if (n[i] == '#') {
    ++v;
    ++i;
  }
  return v + 12 * (n[i] - '0' + 1);
}

// At 120 beats a minute a beat is 0.5 s, a bar of four beats is 2 s, and 16 bars fill
// kMusicSeconds.
constexpr double kBeat = 0.5, kEighth = kBeat / 2;

// The bar's tune: a note a slot, "-" holding the note before, "." a rest.
void melody(Mix& m, const Bar& bar, double t0) {
  std::istringstream in(bar.melody);
  std::vector<std::string> slots;
  for (std::string s; in >> s;) slots.push_back(s);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == "-" || slots[i] == ".") continue;
    size_t len = 1;
    while (i + len < slots.size() && slots[i + len] == "-") ++len;
    const double f = midi_hz(note_number(slots[i]));
    // The extra 0.35 s lets the bell ring over the next slot. With len 4 the note lasts 1.35 s.
    const double dur = static_cast<double>(len) * kEighth + 0.35;
    m.add(t0 + static_cast<double>(i) * kEighth, dur, 0.25, 0.30,
          [=](double t) { return bell(f, t, 0.45) * edge(t, dur); });
  }
}

// Bass on beats 1 and 3 (root, then fifth), marimba chords on the off-beats.
void harmony(Mix& m, const Bar& bar, double t0) {
  for (int k = 0; k < 2; ++k) {
    // The bass sits one octave below the root, and k = 1 adds 7 semitones for the fifth. It lasts
    // 0.98 s, just under two beats, so it ends before the next one starts.
    const double f = midi_hz(bar.bass - 12 + (k ? 7 : 0)), dur = 2 * kBeat - 0.02;
    m.add(t0 + k * 2 * kBeat, dur, 0, 0.34, [=](double t) {
      return (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)) * std::exp(-t / 0.5) *
             edge(t, dur, 0.01, 0.05);
    });
  }
  for (int k = 0; k < 4; ++k)
    for (int tone : bar.tones) {
      // A tone of 0 is an unused chord slot; only G7 fills all four.
      if (!tone) continue;
      const double f = midi_hz(tone), dur = 0.3;
      m.add(t0 + k * kBeat + kEighth, dur, -0.35, 0.07, [=](double t) {
        return (std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 4 * f * t) * std::exp(-t * 30)) * std::exp(-t / 0.09) *
               edge(t, dur, 0.002, 0.05);
      });
    }
}

// A soft thump on 1 and 3, a shaker on every eighth.
void drums(Mix& m, Noise& noise, double t0) {
  for (int k = 0; k < 2; ++k)
    m.add(t0 + k * 2 * kBeat, 0.2, 0, 0.35, [](double t) {
      // The phase's derivative makes the frequency 50 + 90·e^(-t/0.03), a pitch that drops from
      // 140 Hz toward 50 Hz.
      return std::sin(kTau * (50 * t + 90 * 0.03 * (1 - std::exp(-t / 0.03)))) * std::exp(-t / 0.06) *
             edge(t, 0.2, 0.002, 0.05);
    });
  for (int k = 0; k < 8; ++k) {
    // The first difference of the noise brightens it. The 1400 samples are read at 44100 per
    // second, so they cover about 0.032 s, longer than the 0.03 s hit.
    std::vector<double> hiss(1400);
    double prev = 0;
    for (auto& h : hiss) {
      const double n = noise.next();
      h = n - prev;
      prev = n;
    }
    // The off-beat eighths (odd k) are about twice as loud as the on-beat ones.
    const double g = k % 2 ? 0.035 : 0.018;
    m.add(t0 + k * kEighth, 0.03, 0.5, g, [hiss](double t) {
      const size_t i = static_cast<size_t>(t * 44100);
      return (i < hiss.size() ? hiss[i] : 0) * std::exp(-t / 0.012) * edge(t, 0.03, 0.001, 0.005);
    });
  }
}

Sound music() {
  Mix m(44100, kMusicSeconds, true);
  Noise noise;
  for (int b = 0; b < 16; ++b) {
    const double t0 = b * 4 * kBeat;
    melody(m, kSong[b], t0);
    harmony(m, kSong[b], t0);
    // Every bar draws from the same Noise, so each shaker hit differs while the whole loop stays
    // identical from run to run.
    drums(m, noise, t0);
  }
  Sound s{data_files::kMusic, 2, 44100, 16, {}};
  // A master gain of 0.55 is applied before clamping, which keeps the summed voices from clipping.
  s.data = encode(m, 2, 16, 0.55);
  return s;
}

Sound effect(const char* name, std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds,
             double gain, auto fill) {
  // Effects do not wrap, so any tail past seconds is cut off.
  Mix m(rate, seconds, false);
  fill(m);
  Sound s{name, channels, rate, bits, {}};
  s.data = encode(m, channels, bits, gain);
  return s;
}

// Menu move: a quick rising blip.
Sound menu_move() {
  return effect(data_files::kMenuMove, 22050, 1, 16, 0.09, 0.5, [](Mix& m) {
    m.add(0, 0.09, 0, 1, [](double t) {
      // Because f itself grows with t, the instantaneous frequency is 900 + 5000t, rising from 900
      // Hz to 1350 Hz at 0.09 s.
      const double f = 900 + 2500 * t;
      return (std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 2 * f * t)) * std::exp(-t / 0.035) * edge(t, 0.09);
    });
  });
}

// Confirm: two bright notes going up.
Sound confirm() {
  return effect(data_files::kConfirm, 22050, 1, 8, 0.32, 0.45, [](Mix& m) {
    const double notes[2] = {midi_hz(84), midi_hz(91)};
    for (int i = 0; i < 2; ++i) {
      const double f = notes[i];
      // The second note starts 0.08 s later and is 0.08 s shorter, so both end together at 0.32 s.
      m.add(i * 0.08, 0.32 - i * 0.08, 0, 1, [=](double t) {
        return (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 3 * f * t) * std::exp(-t * 20)) * std::exp(-t / 0.08) *
               edge(t, 0.32 - i * 0.08);
      });
    }
  });
}

// Correct: a ringing arpeggio up to the octave.
Sound correct() {
  return effect(data_files::kCorrect, 44100, 1, 16, 0.75, 0.42, [](Mix& m) {
    const int notes[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
      // Each note starts 0.07 s after the last and is shortened by the same amount, so all four
      // end at 0.75 s. Their decays lengthen from 0.18 to 0.33.
      const double f = midi_hz(notes[i]), dur = 0.75 - i * 0.07;
      m.add(i * 0.07, dur, 0, 0.8, [=](double t) { return bell(f, t, 0.18 + 0.05 * i) * edge(t, dur, 0.002, 0.05); });
    }
  });
}

// Wrong: two low, falling, wobbly notes.
Sound wrong() {
  return effect(data_files::kWrong, 22050, 1, 8, 0.55, 0.36, [](Mix& m) {
    for (int i = 0; i < 2; ++i) {
      const double f0 = i ? 196 : 247, dur = 0.24;
      m.add(i * 0.26, dur + (i ? 0.05 : 0), 0, 1, [=](double t) {
        // The pitch sinks 12% per second and wobbles 1% at 18 Hz.
        const double f = f0 * (1 - 0.12 * t) * (1 + 0.01 * std::sin(kTau * 18 * t));
        double v = 0;
        // Odd harmonics 1, 3, 5 and 7 at 1/h strength build a rough square wave.
        for (int h = 1; h <= 7; h += 2) v += std::sin(kTau * f * h * t) / h;
        return v * 0.8 * edge(t, dur + (i ? 0.05 : 0), 0.005, 0.06);
      });
    }
  });
}

// Tick: a small wood block.
Sound tick() {
  return effect(data_files::kTick, 22050, 1, 16, 0.07, 0.6, [](Mix& m) {
    m.add(0, 0.07, 0, 1, [](double t) {
      return (std::sin(kTau * 1500 * t) * 0.8 + std::sin(kTau * 2650 * t) * 0.4 * std::exp(-t / 0.006)) *
             std::exp(-t / 0.014) * edge(t, 0.07, 0.0008, 0.01);
    });
  });
}

// Go: a sweep up into a bright chord, spread across both speakers.
Sound go() {
  return effect(data_files::kGo, 44100, 2, 16, 0.8, 0.4, [](Mix& m) {
    m.add(0, 0.16, 0, 0.5, [](double t) {
      // The instantaneous frequency is 500 + 8000t, reaching 1780 Hz at 0.16 s, where the chord
      // has already begun at 0.14 s.
      const double phase = kTau * (500 * t + 4000 * t * t);
      return std::sin(phase) * edge(t, 0.16, 0.005, 0.03);
    });
    const int chord[3] = {79, 84, 88};
    for (int i = 0; i < 3; ++i) {
      const double f = midi_hz(chord[i]);
      // The three notes pan -0.5, 0 and 0.5, and 0.14 + 0.66 ends them exactly at the effect's 0.8
      // s.
      m.add(0.14, 0.66, -0.5 + 0.5 * i, 0.55, [=](double t) { return bell(f, t, 0.25) * edge(t, 0.66, 0.003, 0.08); });
    }
  });
}

}  // namespace

std::vector<Sound> sounds() { return {music(), menu_move(), confirm(), correct(), wrong(), tick(), go()}; }

bool write_wav(const std::string& path, const Sound& s, std::string* error) {
  // The view points at s.data without copying it, so s must outlive the call.
  const std::string_view data(reinterpret_cast<const char*>(s.data.data()), s.data.size());
  return formats::write_wav(path, {1, s.channels, s.rate, s.bits}, data, error);
}

}  // namespace assetgen
