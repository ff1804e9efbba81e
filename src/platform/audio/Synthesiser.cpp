#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/core/SceneDesc.h"

namespace platform {

using Json = nlohmann::json;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kDefaultRate = 44100;        // frames per second
constexpr double kMusicTail = 3.0;         // seconds rendered past a loop's end, wrapped to its start
constexpr int kFilterUpdate = 16;          // samples between filter coefficient updates in a glide
constexpr double kMaxMusicSeconds = 600;   // longest music loop a recipe may ask for

// A recipe that does not make sense; caught and re-thrown with the clip's name.
struct RecipeError {
  std::string what;
};

// Small, fast, seedable: noise and the melody's choices.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double signedUnit() { return uniform() * 2.0 - 1.0; }                                       // [-1, 1)
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }

 private:
  std::uint64_t state_;
};

std::uint64_t hashText(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// ---------------------------------------------------------------- reading values

double number(const Json& j, const char* key, double fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw RecipeError{std::string("\"") + key + "\" must be a number"};
  return j[key].get<double>();
}

// A whole number within [lo, hi]; anything else is a mistake in the recipe.
int whole(const Json& j, const char* key, int fallback, int lo, int hi) {
  const double v = number(j, key, fallback);
  if (!(v >= lo && v <= hi)) {
    throw RecipeError{std::string("\"") + key + "\" must be between " + std::to_string(lo) + " and " + std::to_string(hi)};
  }
  return static_cast<int>(v);
}

// A value that may glide: a number, or [start, end].
struct Glide {
  double from = 0;
  double to = 0;
  [[nodiscard]] double at(double t) const { return from + (to - from) * t; }
  [[nodiscard]] double expAt(double t) const {  // exponential glide, for pitches and cutoffs
    if (from <= 0 || to <= 0) return at(t);
    return from * std::pow(to / from, t);
  }
};

Glide glide(const Json& j, const char* key, double fallback) {
  if (!j.contains(key)) return {fallback, fallback};
  const Json& v = j[key];
  if (v.is_number()) return {v.get<double>(), v.get<double>()};
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return {v[0].get<double>(), v[1].get<double>()};
  throw RecipeError{std::string("\"") + key + "\" must be a number or [start, end]"};
}

// "A4", "C#5", "Eb3": a MIDI note number (A4 = 69).
int noteNumber(const std::string& name) {
  static constexpr std::array<int, 7> kLetters = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') throw RecipeError{"bad note name \"" + name + "\""};
  int semis = kLetters[static_cast<size_t>(name[0] - 'A')];
  size_t i = 1;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semis += name[i++] == '#' ? 1 : -1;
  if (i >= name.size()) return 60 + semis;  // no octave: the fourth
  try {
    return 12 * (std::stoi(name.substr(i)) + 1) + semis;
  } catch (...) {
    throw RecipeError{"bad note name \"" + name + "\""};
  }
}

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// ---------------------------------------------------------------- one voice

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise, Crackle };
enum class FilterType : std::uint8_t { None, Lowpass, Highpass, Bandpass };

// How a note sounds: the oscillator, its envelope and colour. Shared by effect layers and
// music instruments.
struct Timbre {
  Wave wave = Wave::Sine;
  double gain = 0.5;
  double pan = 0;                          // -1 left .. 1 right
  double attack = 0.005, decay = 0.05, sustain = 1.0, release = 0.05;  // seconds; sustain 0..1
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  FilterType filter = FilterType::None;
  Glide cutoff{2000, 2000};                // Hz over the note
  double q = 0.707;
  double drive = 0;                        // tanh saturation; 0 clean
  double density = 100;                    // crackle: clicks per second
  double detune = 0;                       // cents of a second oscillator; 0 none
  double harmonics = 0;                    // sine only: weight of the 2nd and 3rd partials
};

Timbre readTimbre(const Json& j, Timbre t = {}) {
  if (j.contains("wave")) {
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                          {"square", Wave::Square}, {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}, {"crackle", Wave::Crackle}};
    const std::string w = j["wave"].is_string() ? j["wave"].get<std::string>() : "";
    auto it = std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& p) { return w == p.first; });
    if (it == std::end(kWaves)) throw RecipeError{"unknown wave \"" + w + "\""};
    t.wave = it->second;
  }
  t.gain = number(j, "gain", t.gain);
  t.pan = std::clamp(number(j, "pan", t.pan), -1.0, 1.0);
  t.attack = std::max(0.0, number(j, "attack", t.attack));
  t.decay = std::max(0.0, number(j, "decay", t.decay));
  t.sustain = std::clamp(number(j, "sustain", t.sustain), 0.0, 1.0);
  t.release = std::max(0.0, number(j, "release", t.release));
  t.drive = number(j, "drive", t.drive);
  t.density = number(j, "density", t.density);
  t.detune = number(j, "detune", t.detune);
  t.harmonics = number(j, "harmonics", t.harmonics);
  if (j.contains("vibrato")) {
    t.vibratoRate = number(j["vibrato"], "rate", 5);
    t.vibratoDepth = number(j["vibrato"], "depth", 0.2);
  }
  if (j.contains("tremolo")) {
    t.tremoloRate = number(j["tremolo"], "rate", 8);
    t.tremoloDepth = std::clamp(number(j["tremolo"], "depth", 0.5), 0.0, 1.0);
  }
  if (j.contains("filter")) {
    const Json& f = j["filter"];
    const std::string type = f.value("type", "lowpass");
    if (type == "lowpass") t.filter = FilterType::Lowpass;
    else if (type == "highpass") t.filter = FilterType::Highpass;
    else if (type == "bandpass") t.filter = FilterType::Bandpass;
    else throw RecipeError{"unknown filter \"" + type + "\""};
    t.cutoff = glide(f, "cutoff", 2000);
    t.q = std::max(0.1, number(f, "q", 0.707));
  }
  return t;
}

// A second-order filter (the audio cookbook's biquads), coefficients refreshed during a glide.
class Biquad {
 public:
  void set(FilterType type, double cutoff, double q, double rate) {
    const double w = kTwoPi * std::clamp(cutoff, 10.0, rate * 0.45) / rate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
      case FilterType::Lowpass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = b0; break;
      case FilterType::Highpass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = b0; break;
      case FilterType::Bandpass: b0 = alpha; b1 = 0; b2 = -alpha; break;
      case FilterType::None: b0 = 1; break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0;
    a1_ = -2 * c / a0; a2_ = (1 - alpha) / a0;
  }
  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double oscillator(Wave wave, double phase, double harmonics) {  // phase in [0, 1)
  switch (wave) {
    case Wave::Sine: {
      const double s = std::sin(kTwoPi * phase);
      if (harmonics == 0) return s;
      // The second and third partials from the first: sin 2x = 2 sin x cos x, sin 3x = 3 sin x − 4 sin³ x.
      const double c = std::cos(kTwoPi * phase);
      return (s + harmonics * (0.5 * (2 * s * c) + 0.25 * s * (3 - 4 * s * s))) / (1 + 0.75 * harmonics);
    }
    case Wave::Triangle: return 4.0 * std::abs(phase - 0.5) - 1.0;
    case Wave::Square: return phase < 0.5 ? 0.8 : -0.8;
    case Wave::Saw: return 2.0 * phase - 1.0;
    default: return 0;
  }
}

// The output being built: interleaved frames, growing as notes land past its end.
struct Canvas {
  int channels = 1;
  int rate = kDefaultRate;
  std::vector<float> samples;
  void ensure(size_t frames) {
    if (samples.size() < frames * static_cast<size_t>(channels)) samples.resize(frames * static_cast<size_t>(channels), 0.0f);
  }
};

// Adds one note: starts at `start` s, held for `hold` s then released; pitch glides from
// `hz.from` to `hz.to` over the hold. `velocity` scales the timbre's gain.
void renderNote(Canvas& out, const Timbre& t, double start, double hold, Glide hz, double velocity, std::uint64_t seed) {
  if (hold <= 0 || velocity <= 0) return;
  const double rate = out.rate;
  const double total = hold + t.release;
  const auto first = static_cast<size_t>(std::max(0.0, std::round(start * rate)));
  const auto count = static_cast<size_t>(std::ceil(total * rate));
  out.ensure(first + count);
  Rng rng(seed);
  Biquad filter;
  double phase = 0, phase2 = rng.uniform(), noiseHold = 0;
  double vibrato = 1, tremolo = 1;                     // current pitch factor and gain of the slow modulations
  const bool steady = hz.from == hz.to;                 // no pitch glide: skip the per-sample power
  const bool sweep = t.cutoff.from != t.cutoff.to;      // the filter glides: refresh its coefficients
  const double detuneRatio = std::pow(2.0, t.detune / 1200.0);
  const double panL = std::cos((t.pan + 1) * std::numbers::pi / 4), panR = std::sin((t.pan + 1) * std::numbers::pi / 4);
  const double releaseLevelAt = [&] {  // envelope level when the release begins
    if (hold < t.attack) return t.attack > 0 ? hold / t.attack : 1.0;
    if (hold < t.attack + t.decay) return 1.0 - (1.0 - t.sustain) * (hold - t.attack) / std::max(t.decay, 1e-9);
    return t.sustain;
  }();
  for (size_t i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / rate;
    double env = 0;
    if (time < hold) {
      if (time < t.attack) env = time / t.attack;
      else if (time < t.attack + t.decay) env = 1.0 - (1.0 - t.sustain) * (time - t.attack) / t.decay;
      else env = t.sustain;
    } else {
      env = t.release > 0 ? releaseLevelAt * (1.0 - (time - hold) / t.release) : 0;
    }
    if (env <= 0) continue;
    const double along = std::min(1.0, time / hold);
    // Vibrato and tremolo move slowly: their values are refreshed with the filter's, not every sample.
    if (i % kFilterUpdate == 0) {
      if (t.vibratoDepth != 0) vibrato = std::exp2(t.vibratoDepth * std::sin(kTwoPi * t.vibratoRate * time) / 12.0);
      if (t.tremoloDepth > 0) tremolo = 1.0 - t.tremoloDepth * 0.5 * (1.0 + std::sin(kTwoPi * t.tremoloRate * time));
    }
    const double f = (steady ? hz.from : hz.expAt(along)) * vibrato;
    double s = 0;
    if (t.wave == Wave::Noise) {
      s = rng.signedUnit();
    } else if (t.wave == Wave::Crackle) {
      // Random clicks whose height decays quickly: fire, sparks, crunching.
      if (rng.uniform() < t.density / rate) noiseHold = rng.signedUnit();
      s = noiseHold;
      noiseHold *= 0.85;
    } else {
      s = oscillator(t.wave, phase, t.harmonics);
      if (t.detune != 0) s = 0.5 * (s + oscillator(t.wave, phase2, t.harmonics));
      phase += f / rate;
      phase -= std::floor(phase);
      phase2 += f * detuneRatio / rate;
      phase2 -= std::floor(phase2);
    }
    if (t.filter != FilterType::None) {
      if (i == 0 || (sweep && i % kFilterUpdate == 0)) filter.set(t.filter, t.cutoff.expAt(along), t.q, rate);
      s = filter.process(s);
    }
    if (t.drive > 0) s = std::tanh(s * (1 + t.drive)) / std::tanh(1 + t.drive);
    s *= tremolo;
    s *= env * t.gain * velocity;
    float* frame = &out.samples[(first + i) * static_cast<size_t>(out.channels)];
    if (out.channels == 1) {
      frame[0] += static_cast<float>(s);
    } else {
      frame[0] += static_cast<float>(s * panL);
      frame[1] += static_cast<float>(s * panR);
    }
  }
}

// ---------------------------------------------------------------- reverb

// A small Schroeder room (four combs, two all-passes per channel), mixed in at `mix`.
void applyReverb(Canvas& out, const Json& j) {
  const double mix = number(j, "mix", 0.2), room = std::clamp(number(j, "room", 0.7), 0.0, 0.98);
  const double damp = std::clamp(number(j, "damp", 0.3), 0.0, 1.0);
  static constexpr std::array<int, 4> kCombs = {1557, 1617, 1491, 1422};  // samples at 44.1 kHz
  static constexpr std::array<int, 2> kAllpasses = {225, 556};
  const double scale = out.rate / 44100.0;
  const size_t frames = out.samples.size() / static_cast<size_t>(out.channels);
  for (int ch = 0; ch < out.channels; ++ch) {
    const int spread = ch * 23;  // different lengths per side give width
    std::vector<std::vector<double>> combs, allpasses;
    for (int c : kCombs) combs.emplace_back(static_cast<size_t>((c + spread) * scale), 0.0);
    for (int a : kAllpasses) allpasses.emplace_back(static_cast<size_t>((a + spread) * scale), 0.0);
    std::vector<size_t> ci(combs.size(), 0), ai(allpasses.size(), 0);
    std::vector<double> lows(combs.size(), 0.0);
    for (size_t i = 0; i < frames; ++i) {
      float& sample = out.samples[i * static_cast<size_t>(out.channels) + static_cast<size_t>(ch)];
      const double in = sample * 0.25;
      double wet = 0;
      for (size_t k = 0; k < combs.size(); ++k) {
        double& cell = combs[k][ci[k]];
        const double y = cell;
        lows[k] = y * (1 - damp) + lows[k] * damp;
        cell = in + lows[k] * room;
        if (++ci[k] == combs[k].size()) ci[k] = 0;
        wet += y;
      }
      for (size_t k = 0; k < allpasses.size(); ++k) {
        double& cell = allpasses[k][ai[k]];
        const double y = cell - wet;
        cell = wet + cell * 0.5;
        if (++ai[k] == allpasses[k].size()) ai[k] = 0;
        wet = y;
      }
      sample = static_cast<float>(sample * (1 - mix) + wet * mix);
    }
  }
}

// ---------------------------------------------------------------- effects

void renderEffect(Canvas& out, const Json& recipe, std::uint64_t seed) {
  const double duration = number(recipe, "duration", 1.0);
  if (duration <= 0 || duration > 60) throw RecipeError{"\"duration\" must be between 0 and 60 seconds"};
  out.ensure(static_cast<size_t>(duration * out.rate));
  if (!recipe.contains("layers") || !recipe["layers"].is_array()) throw RecipeError{"an effect needs \"layers\": [...]"};
  std::uint64_t layerSeed = seed;
  for (const Json& layer : recipe["layers"]) {
    ++layerSeed;
    const Timbre timbre = readTimbre(layer);
    const double start = number(layer, "start", 0);
    const double length = number(layer, "length", std::max(0.0, duration - start - timbre.release));
    Glide hz = glide(layer, "freq", 440);
    if (layer.contains("note")) hz.from = hz.to = noteHz(noteNumber(layer["note"].get<std::string>()));
    // A list of notes plays the layer once per note: [name, start, length] in seconds.
    std::vector<std::tuple<double, double, Glide>> notes;
    if (layer.contains("notes")) {
      for (const Json& n : layer["notes"]) {
        if (!n.is_array() || n.size() != 3 || !n[0].is_string()) throw RecipeError{"a note is [\"E5\", start, length]"};
        const double f = noteHz(noteNumber(n[0].get<std::string>()));
        if (!n[1].is_number() || !n[2].is_number()) throw RecipeError{"a note is [\"E5\", start, length]"};
        notes.emplace_back(start + n[1].get<double>(), n[2].get<double>(), Glide{f, f});
      }
    } else {
      notes.emplace_back(start, length, hz);
    }
    // Repeats: the same note again every `every` seconds, a little different each time.
    int count = 1;
    double every = 0, pitchJitter = 0, gainJitter = 0, timeJitter = 0, decayEach = 1;
    if (layer.contains("repeat")) {
      const Json& r = layer["repeat"];
      count = whole(r, "count", 1, 1, 500);
      every = number(r, "every", 0.25);
      pitchJitter = number(r, "pitchJitter", 0);   // fraction of the pitch
      gainJitter = number(r, "gainJitter", 0);     // fraction of the gain
      timeJitter = number(r, "timeJitter", 0);     // seconds
      decayEach = number(r, "decayEach", 1);       // gain factor from one repeat to the next
    }
    Rng rng(layerSeed);
    double level = 1;
    for (int k = 0; k < count; ++k) {
      for (const auto& [noteStart, noteLength, noteHz] : notes) {
        const double p = 1 + pitchJitter * rng.signedUnit();
        const double at = std::max(0.0, noteStart + k * every + timeJitter * rng.signedUnit());
        if (at >= duration) continue;  // past the clip's end
        const double v = level * std::max(0.0, 1 + gainJitter * rng.signedUnit());
        renderNote(out, timbre, at, std::min(noteLength, duration - at), Glide{noteHz.from * p, noteHz.to * p}, v, rng.next());
      }
      level *= decayEach;
    }
  }
  out.samples.resize(std::min(out.samples.size(), static_cast<size_t>(duration * out.rate) * static_cast<size_t>(out.channels)));
}

// ---------------------------------------------------------------- music

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Scale steps (0 = tonic, 7 = tonic an octave up, negative below) to semitones above the tonic.
int stepSemis(const std::array<int, 7>& scale, int step) {
  const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
  const int degree = step - octave * 7;
  return octave * 12 + scale[static_cast<size_t>(degree)];
}

// A chord as scale steps of its tones: "I", "vi", "IV7", "V" (diatonic; case is for the reader).
struct Chord {
  int root = 0;                 // scale step of the root, 0..6
  std::vector<int> tones;       // scale steps: root, third, fifth (and seventh)
};

Chord parseChord(const std::string& symbol) {
  static const std::pair<const char*, int> kNumerals[] = {{"vii", 6}, {"VII", 6}, {"iv", 3}, {"IV", 3}, {"vi", 5}, {"VI", 5},
                                                          {"v", 4},   {"V", 4},   {"iii", 2}, {"III", 2}, {"ii", 1}, {"II", 1},
                                                          {"i", 0},   {"I", 0}};
  for (const auto& [text, degree] : kNumerals) {
    const std::string_view t(text);
    if (symbol.compare(0, t.size(), t) == 0) {
      const std::string rest = symbol.substr(t.size());
      if (!rest.empty() && rest != "7") continue;
      Chord c;
      c.root = degree;
      c.tones = {degree, degree + 2, degree + 4};
      if (rest == "7") c.tones.push_back(degree + 6);
      return c;
    }
  }
  throw RecipeError{"unknown chord \"" + symbol + "\" (use I to vii, optionally with 7)"};
}

// Steps of a 16-step bar pattern such as "x...x...x...x..." (x loud, o soft).
std::vector<std::pair<int, double>> hits(const std::string& pattern) {
  std::vector<std::pair<int, double>> out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == 'x') out.emplace_back(static_cast<int>(i), 1.0);
    if (pattern[i] == 'o') out.emplace_back(static_cast<int>(i), 0.55);
  }
  return out;
}

struct MelodyNote {
  double beat;    // from the start of the bar
  double beats;   // length
  int step;       // scale step
};

// One phrase: a bar each per chord. Strong beats take a chord tone near the last pitch, the others
// move by step; the phrase ends on the chord's root, held.
std::vector<std::vector<MelodyNote>> composePhrase(const std::vector<Chord>& chords, const std::vector<std::vector<std::pair<double, double>>>& rhythms,
                                                   int beatsPerBar, int low, int high, Rng& rng, int& last) {
  std::vector<std::vector<MelodyNote>> bars;
  for (size_t b = 0; b < chords.size(); ++b) {
    const bool cadence = b + 1 == chords.size();
    std::vector<MelodyNote> bar;
    const auto& rhythm = cadence ? std::vector<std::pair<double, double>>{{0.0, beatsPerBar * 0.75}}
                                 : rhythms[static_cast<size_t>(rng.range(0, static_cast<int>(rhythms.size()) - 1))];
    for (const auto& [beat, beats] : rhythm) {
      const bool strong = std::fmod(beat, beatsPerBar / 2.0) < 1e-6;
      int step = last;
      if (cadence) {
        int best = last, bestDistance = 1000;
        for (int s = low; s <= high; ++s) {
          if ((s - chords[b].root) % 7 == 0 && std::abs(s - last) < bestDistance) best = s, bestDistance = std::abs(s - last);
        }
        step = best;
      } else if (strong) {
        std::vector<int> candidates;
        for (int s = low; s <= high; ++s) {
          for (int tone : chords[b].tones) {
            if (((s - tone) % 7 + 7) % 7 == 0 && std::abs(s - last) <= 4) candidates.push_back(s);
          }
        }
        if (!candidates.empty()) step = candidates[static_cast<size_t>(rng.range(0, static_cast<int>(candidates.size()) - 1))];
      } else {
        const int move = rng.range(0, 9) < 7 ? (rng.range(0, 1) == 0 ? -1 : 1) : (rng.range(0, 1) == 0 ? -2 : 2);
        step = std::clamp(last + move, low, high);
      }
      bar.push_back({beat, beats, step});
      last = step;
    }
    bars.push_back(std::move(bar));
  }
  return bars;
}

void renderMusic(Canvas& out, const Json& m, std::uint64_t seed, double& loopSeconds) {
  const double tempo = number(m, "tempo", 90);
  const int beatsPerBar = whole(m, "beatsPerBar", 4, 2, 8);
  if (!(tempo >= 30 && tempo <= 240)) throw RecipeError{"\"tempo\" must be between 30 and 240"};
  const double beatSeconds = 60.0 / tempo;
  const int tonic = noteNumber(m.value("key", "C") + "4");
  const auto& scale = m.value("mode", "major") == "minor" ? kMinor : kMajor;
  if (!m.contains("sections") || !m["sections"].is_object()) throw RecipeError{"music needs \"sections\": {\"A\": [chords]}"};
  if (!m.contains("form") || !m["form"].is_array() || m["form"].empty()) throw RecipeError{"music needs \"form\": [\"A\", ...]"};

  // The bars in playing order, with which section and which time through it each belongs to.
  struct Bar {
    Chord chord;
    std::string section;
    int occurrence;   // 0 the first time this section is played
    int formIndex;
    size_t inSection;
  };
  std::vector<Bar> bars;
  std::map<std::string, int> seen;
  std::map<std::string, std::vector<Chord>> sectionChords;
  for (size_t f = 0; f < m["form"].size(); ++f) {
    const std::string name = m["form"][f].get<std::string>();
    if (!m["sections"].contains(name)) throw RecipeError{"the form names section \"" + name + "\", which is not defined"};
    auto& chords = sectionChords[name];
    if (chords.empty()) {
      for (const Json& c : m["sections"][name]) chords.push_back(parseChord(c.get<std::string>()));
      if (chords.empty()) throw RecipeError{"section \"" + name + "\" has no chords"};
    }
    const int occurrence = seen[name]++;
    for (size_t i = 0; i < chords.size(); ++i) bars.push_back({chords[i], name, occurrence, static_cast<int>(f), i});
  }
  const double barSeconds = beatSeconds * beatsPerBar;
  loopSeconds = barSeconds * static_cast<double>(bars.size());
  if (loopSeconds > kMaxMusicSeconds) throw RecipeError{"the music is longer than " + std::to_string(static_cast<int>(kMaxMusicSeconds)) + " s"};
  out.ensure(static_cast<size_t>((loopSeconds + kMusicTail) * out.rate));
  auto hz = [&](int step, int octaveShift) { return noteHz(tonic + stepSemis(scale, step) + 12 * octaveShift); };

  if (!m.contains("instruments") || !m["instruments"].is_array()) throw RecipeError{"music needs \"instruments\": [...]"};
  std::uint64_t voiceSeed = seed * 7919;
  for (const Json& inst : m["instruments"]) {
    const std::string part = inst.value("part", "");
    const Timbre timbre = readTimbre(inst);
    const int octave = whole(inst, "octave", 0, -3, 3);  // octaves from the fourth
    std::vector<int> playIn;  // form positions this instrument plays in; empty: all
    if (inst.contains("playIn")) playIn = inst["playIn"].get<std::vector<int>>();
    auto plays = [&](const Bar& bar) {
      return playIn.empty() || std::find(playIn.begin(), playIn.end(), bar.formIndex) != playIn.end();
    };
    Rng humanise(seed ^ hashText(part) ^ static_cast<std::uint64_t>(octave + 10));
    auto velocity = [&](double base) { return base * (1 + 0.08 * humanise.signedUnit()); };

    if (part == "pad") {
      for (size_t b = 0; b < bars.size(); ++b) {
        if (!plays(bars[b])) continue;
        for (int tone : bars[b].chord.tones) {
          const double f = hz(tone, octave);
          renderNote(out, timbre, b * barSeconds, barSeconds * 0.98, {f, f}, velocity(1.0), ++voiceSeed);
        }
      }
    } else if (part == "bass") {
      // Beats of the bar on which the root sounds ([beat, length in beats]); the last hit of a
      // bar walks to the fifth when "walk" is set.
      std::vector<std::pair<double, double>> pattern = {{0.0, static_cast<double>(beatsPerBar)}};
      if (inst.contains("pattern")) pattern = inst["pattern"].get<std::vector<std::pair<double, double>>>();
      if (pattern.empty()) throw RecipeError{"a bass \"pattern\" needs at least one [beat, beats]"};
      const bool walk = inst.value("walk", false);
      for (size_t b = 0; b < bars.size(); ++b) {
        if (!plays(bars[b])) continue;
        for (size_t k = 0; k < pattern.size(); ++k) {
          const int step = walk && k + 1 == pattern.size() && pattern.size() > 1 ? bars[b].chord.root + 4 : bars[b].chord.root;
          const double f = hz(step, octave);
          renderNote(out, timbre, b * barSeconds + pattern[k].first * beatSeconds, pattern[k].second * beatSeconds, {f, f},
                     velocity(k == 0 ? 1.0 : 0.8), ++voiceSeed);
        }
      }
    } else if (part == "arp") {
      // Chord tones cycled on a grid: "pattern" indexes the chord's tones, counting on into the
      // next octave; -1 rests.
      const int steps = whole(inst, "steps", 8, 1, 64);
      std::vector<int> pattern = {0, 1, 2, 1};
      if (inst.contains("pattern")) pattern = inst["pattern"].get<std::vector<int>>();
      if (pattern.empty()) throw RecipeError{"an arp \"pattern\" needs at least one step"};
      const double stepSeconds = barSeconds / steps;
      const double gate = number(inst, "gate", 0.8);
      for (size_t b = 0; b < bars.size(); ++b) {
        if (!plays(bars[b])) continue;
        const auto& tones = bars[b].chord.tones;
        for (int s = 0; s < steps; ++s) {
          const int index = pattern[static_cast<size_t>(s) % pattern.size()];
          if (index < 0) continue;
          const int n = static_cast<int>(tones.size());
          const int step = tones[static_cast<size_t>(index % n)] + 7 * (index / n);
          const double f = hz(step, octave);
          renderNote(out, timbre, b * barSeconds + s * stepSeconds, stepSeconds * gate, {f, f}, velocity(s % 2 == 0 ? 1.0 : 0.75),
                     ++voiceSeed);
        }
      }
    } else if (part == "melody") {
      // A phrase per section, composed once; each later time through, its middle bars are
      // composed afresh, so the tune comes back recognisably but not note for note.
      std::vector<std::vector<std::pair<double, double>>> rhythms = {
          {{0, 1.5}, {1.5, 0.5}, {2, 2}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 2}, {2, 1}, {3, 1}}, {{0, 3}, {3, 1}}};
      if (inst.contains("rhythms")) rhythms = inst["rhythms"].get<std::vector<std::vector<std::pair<double, double>>>>();
      if (rhythms.empty() || std::any_of(rhythms.begin(), rhythms.end(), [](auto& r) { return r.empty(); })) {
        throw RecipeError{"melody \"rhythms\" are bars of [beat, beats], none empty"};
      }
      const int low = whole(inst, "low", 7, -14, 28), high = whole(inst, "high", 16, low, 35);
      const double restChance = number(inst, "rest", 0.0);  // chance that a bar (not a cadence) is silent
      std::map<std::string, std::vector<std::vector<MelodyNote>>> phrases;
      std::map<std::pair<std::string, int>, std::vector<std::vector<MelodyNote>>> played;
      int last = (low + high) / 2;
      for (const Bar& bar : bars) {
        const auto key = std::make_pair(bar.section, bar.occurrence);
        if (!played.contains(key)) {
          Rng rng(seed ^ hashText(bar.section) ^ (static_cast<std::uint64_t>(bar.occurrence) << 32));
          const auto& chords = sectionChords[bar.section];
          if (!phrases.contains(bar.section)) {
            int start = last;
            phrases[bar.section] = composePhrase(chords, rhythms, beatsPerBar, low, high, rng, start);
          }
          auto phrase = phrases[bar.section];
          if (bar.occurrence > 0 && phrase.size() > 2) {
            int from = phrase[0].back().step;
            auto fresh = composePhrase(chords, rhythms, beatsPerBar, low, high, rng, from);
            for (size_t i = 1; i + 1 < phrase.size(); ++i) {
              if (rng.uniform() < 0.6) phrase[i] = fresh[i];
            }
          }
          for (size_t i = 0; i + 1 < phrase.size(); ++i) {
            if (rng.uniform() < restChance) phrase[i].clear();
          }
          played[key] = std::move(phrase);
        }
        if (!plays(bar)) continue;
        const double barStart = static_cast<double>(&bar - bars.data()) * barSeconds;
        for (const MelodyNote& note : played[key][bar.inSection]) {
          const double f = hz(note.step, octave - 1);
          renderNote(out, timbre, barStart + note.beat * beatSeconds + 0.004 * humanise.signedUnit(), note.beats * beatSeconds * 0.9,
                     {f, f}, velocity(note.beat == 0 ? 1.0 : 0.85), ++voiceSeed);
          last = note.step;
        }
      }
    } else if (part == "drums") {
      // Sixteen steps a bar (for 4 beats; beatsPerBar × 4 in general).
      const int steps = beatsPerBar * 4;
      const double stepSeconds = barSeconds / steps;
      const auto kick = hits(inst.value("kick", "")), hat = hits(inst.value("hat", ""));
      const std::string fill = inst.value("fill", "");  // snare pattern of a section's last bar
      Timbre kickT;
      kickT.attack = 0.001; kickT.decay = 0.25; kickT.sustain = 0; kickT.release = 0.02; kickT.gain = timbre.gain;
      Timbre snareT = kickT;
      snareT.wave = Wave::Noise; snareT.decay = 0.14; snareT.filter = FilterType::Bandpass; snareT.cutoff = {1800, 1200}; snareT.q = 0.8;
      snareT.gain = timbre.gain * 0.9;
      Timbre hatT = kickT;
      hatT.wave = Wave::Noise; hatT.decay = 0.035; hatT.filter = FilterType::Highpass; hatT.cutoff = {7000, 7000}; hatT.gain = timbre.gain * 0.35;
      hatT.pan = 0.3;
      for (size_t b = 0; b < bars.size(); ++b) {
        if (!plays(bars[b])) continue;
        const double barStart = b * barSeconds;
        const bool lastOfSection = b + 1 == bars.size() || bars[b + 1].inSection == 0;
        for (auto [step, v] : kick) renderNote(out, kickT, barStart + step * stepSeconds, 0.25, {110, 42}, velocity(v), ++voiceSeed);
        for (auto [step, v] : hits(lastOfSection && !fill.empty() ? fill : inst.value("snare", ""))) {
          renderNote(out, snareT, barStart + step * stepSeconds, 0.14, {1, 1}, velocity(v), ++voiceSeed);
        }
        for (auto [step, v] : hat) renderNote(out, hatT, barStart + step * stepSeconds, 0.035, {1, 1}, velocity(v), ++voiceSeed);
      }
    } else {
      throw RecipeError{"unknown instrument part \"" + part + "\" (pad, bass, arp, melody, drums)"};
    }
  }
}

// Scales the clip so its loudest sample is `peak`.
void normalise(std::vector<float>& samples, double peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 1e-9f) return;
  const auto k = static_cast<float>(peak / loudest);
  for (float& s : samples) s *= k;
}

// Short fades so a clip never starts or ends on a click.
void fadeEdges(Canvas& c, double seconds) {
  const size_t frames = c.samples.size() / static_cast<size_t>(c.channels);
  const size_t n = std::min(frames / 2, static_cast<size_t>(seconds * c.rate));
  for (size_t i = 0; i < n; ++i) {
    const auto k = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    for (int ch = 0; ch < c.channels; ++ch) {
      c.samples[i * static_cast<size_t>(c.channels) + static_cast<size_t>(ch)] *= k;
      c.samples[(frames - 1 - i) * static_cast<size_t>(c.channels) + static_cast<size_t>(ch)] *= k;
    }
  }
}

}  // namespace

std::shared_ptr<const AudioClip> Synthesiser::render(const std::string& name, const Json& recipe) {
  try {
    if (!recipe.is_object()) throw RecipeError{"a recipe is a JSON object"};
    Canvas out;
    out.rate = whole(recipe, "sampleRate", kDefaultRate, 8000, 96000);
    const bool music = recipe.contains("music");
    out.channels = whole(recipe, "channels", music ? 2 : 1, 1, 2);
    const auto seed = static_cast<std::uint64_t>(number(recipe, "seed", 1));
    if (music) {
      double loop = 0;
      renderMusic(out, recipe["music"], seed, loop);
      if (recipe.contains("reverb")) applyReverb(out, recipe["reverb"]);
      // Fold what rings on past the loop's end back onto its start, so the loop joins seamlessly.
      const size_t loopSamples = static_cast<size_t>(loop * out.rate) * static_cast<size_t>(out.channels);
      for (size_t i = loopSamples; i < out.samples.size(); ++i) out.samples[(i - loopSamples) % loopSamples] += out.samples[i];
      out.samples.resize(loopSamples);
    } else {
      renderEffect(out, recipe, seed);
      if (recipe.contains("reverb")) applyReverb(out, recipe["reverb"]);
      fadeEdges(out, 0.002);
    }
    normalise(out.samples, std::clamp(number(recipe, "peak", 0.8), 0.0, 1.0));
    return std::make_shared<const AudioClip>(name, out.channels, out.rate, std::move(out.samples));
  } catch (const RecipeError& e) {
    throw AudioClipError(name + ": " + e.what);
  } catch (const nlohmann::json::exception& e) {
    throw AudioClipError(readableContentMessage(name + ": " + e.what()));
  }
}

std::shared_ptr<const AudioClip> Synthesiser::renderFile(const std::filesystem::path& file) {
  Json recipe;
  try {
    recipe = readJsonFile(file);
  } catch (const SceneError& e) {
    throw AudioClipError(e.what());
  }
  try {
    return render(file.stem().string(), recipe);
  } catch (const AudioClipError& e) {
    throw AudioClipError(file.string() + ": " + std::string(e.what()).substr(file.stem().string().size() + 2));
  }
}

}  // namespace platform
