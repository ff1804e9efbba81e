/*
 * Writes and reads the text form of a run, and computes the two hashes that tie a record to its
 * content and to its outcome. write and read are a pair: escape and unescape, the -1 for an unset
 * choice and the closing frames line must change together on both sides. contentHash and stateHash
 * share one byte-wise hasher, so the order in which values are fed is part of the result. The
 * pressButton overloads report each press to the input service, from which a recorder can pick it
 * up.
 */
#include "game/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace fs = std::filesystem;

namespace game {

namespace {

constexpr const char* kMagic = "emberwing-run";
// read refuses any other version, so raising this number turns away the records already written.
constexpr int kVersion = 1;
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Running 64-bit FNV-1a: the xor comes before the multiply, and h carries over from call to call.
// Any change here alters both hashes, and existing records would no longer match.
struct Fnv {
  std::uint64_t h = kFnvOffset;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= kFnvPrime;
    }
  }
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("", 1);  // a separator, so "ab"+"c" differs from "a"+"bc"
  }
  // Hashes the eight bytes as they lie in memory, so the result depends on the machine's byte
  // order.
  void number(std::int64_t v) { bytes(&v, sizeof v); }
};

// Turns any string into one word without spaces, because read splits lines into words. A backslash
// is escaped too, so A\B becomes A\x5cB and cannot be mistaken for an escape when read back.
std::string escape(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '\\') {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  // An empty word would vanish from the line and shift the word count, so it gets a mark of its
  // own. A real backslash comes out as \x5c, which keeps the two apart.
  return out.empty() ? "\\x" : out;  // "\x" alone is the empty string
}

std::string unescape(std::string_view s) {
  if (s == "\\x") return {};
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A full escape needs four characters: in a\x20 the backslash is at 1 and 1 + 3 < 5 holds.
    // Anything shorter is copied as it stands. Two characters that do not begin a hex number make
    // std::stoi throw, which read reports as a fault on that line.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string f9(float v) { return fmt::format("{:.9g}", v); }
std::string d17(double v) { return fmt::format("{:.17g}", v); }

}  // namespace

std::string hex(std::uint64_t value) { return fmt::format("{:016x}", value); }

void RunRecord::write(const fs::path& file) const {
  std::ofstream out(file, std::ios::trunc);
  if (!out) throw RecordError(fmt::format("{}: cannot be written", file.string()));
  // An unset choice is written as -1, and read takes any negative number as unset.
  const auto opt = [](const std::optional<int>& v) { return v.value_or(-1); };
  out << kMagic << ' ' << kVersion << '\n';
  out << "seed " << seed << '\n';
  out << "content " << hex(contentHash) << '\n';
  out << fmt::format("start {} {} {} {}\n", opt(start.mode), opt(start.level), opt(start.creature), scene);
  out << fmt::format("window {} {}\n", windowWidth, windowHeight);
  out << "clock " << clockStart << '\n';
  for (const auto& e : saves) {
    const std::string value = e.kind == 'i' ? std::to_string(e.i) : e.kind == 'f' ? f9(e.f) : escape(e.s);
    out << "save " << e.kind << ' ' << escape(e.key) << ' ' << value << '\n';
  }
  for (std::size_t n = 0; n < frames.size(); ++n) {
    const Frame& frame = frames[n];
    if (frame.dt) out << n << " dt " << d17(*frame.dt) << '\n';
    if (frame.axes) {
      // An empty map means the axes were let go, while an unset one means no change. Without this
      // line the two would look the same in the file.
      if (frame.axes->empty()) out << n << " axes\n";
      for (const auto& [name, value] : *frame.axes) out << n << " axis " << f9(value) << ' ' << escape(name) << '\n';
    }
    // Event lines go out unescaped, since their spaces separate words that read joins again.
    for (const std::string& line : frame.events) out << n << ' ' << line << '\n';
    for (const std::string& path : frame.presses) out << n << " press " << escape(path) << '\n';
  }
  // Written after all the frames, so a file cut off earlier lacks it and read rejects the file.
  out << "frames " << frames.size() << '\n';
  if (stateHash) out << "state " << hex(*stateHash) << '\n';
  // The stream buffers its output, so a failed write, as on a full disk, may show only at this
  // flush.
  if (!out.flush()) throw RecordError(fmt::format("{}: cannot be written", file.string()));
}

RunRecord RunRecord::read(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw RecordError(fmt::format("{}: cannot be read", file.string()));
  RunRecord record;
  std::string line;
  int number = 0;
  // Builds the error but leaves the throw to the caller. It captures by reference, so number is
  // the line being read at that moment.
  const auto fault = [&](const std::string& problem) {
    return RecordError(fmt::format("{}:{}: {}", file.string(), number, problem));
  };
  std::optional<std::size_t> declaredFrames;
  bool header = false;
  // Frame lines may name frames in any order of appearance; they are kept by number.
  std::map<std::size_t, Frame> byFrame;
  while (std::getline(in, line)) {
    ++number;
    const auto w = platform::InputService::words(line);
    if (w.empty() || w[0].starts_with('#')) continue;
    // RecordError derives from std::runtime_error, so the faults thrown inside pass the
    // std::logic_error handler below unchanged. That handler catches only what the number parsers
    // and unescape throw.
    try {
      if (!header) {
        if (w.size() != 2 || w[0] != kMagic) throw fault("not a run record (it must start with \"emberwing-run 1\")");
        if (std::stoi(w[1]) != kVersion) throw fault("record version " + w[1] + " is not one this build reads");
        header = true;
        continue;
      }
      // A leading digit marks a frame entry, so the names of the other lines must not start with
      // one.
      if (std::isdigit(static_cast<unsigned char>(w[0][0])) && w.size() >= 2) {
        Frame& frame = byFrame[std::stoull(w[0])];
        const std::vector<std::string> rest(w.begin() + 1, w.end());
        if (rest[0] == "dt" && rest.size() == 2) {
          frame.dt = std::stod(rest[1]);
          // The negated test also rejects NaN, for which both comparisons are false.
          if (!(*frame.dt > 0 && *frame.dt < 10)) throw fault("a frame length must be above 0 and below 10 s");
        } else if (rest[0] == "axes" && rest.size() == 1) {
          frame.axes.emplace();
        } else if (rest[0] == "axis" && rest.size() == 3) {
          // Several axis lines of one frame fill the same map, so the map is created only by the
          // first of them.
          if (!frame.axes) frame.axes.emplace();
          (*frame.axes)[unescape(rest[2])] = std::clamp(std::stof(rest[1]), -1.0f, 1.0f);
        } else if (rest[0] == "press" && rest.size() == 2) {
          frame.presses.push_back(unescape(rest[1]));
        } else {
          std::string event = rest[0];
          // Rejoins the words with single spaces, giving the one-line form that isEventLine checks
          // and replay hands on.
          for (std::size_t k = 1; k < rest.size(); ++k) event += ' ' + rest[k];
          if (!platform::InputService::isEventLine(event)) throw fault("\"" + line + "\" is no frame entry this build knows");
          frame.events.push_back(std::move(event));
        }
        continue;
      }
      if (w[0] == "seed" && w.size() == 2) {
        record.seed = std::stoull(w[1]);
      } else if (w[0] == "content" && w.size() == 2) {
        record.contentHash = std::stoull(w[1], nullptr, 16);
      } else if (w[0] == "start" && w.size() == 5) {
        const auto opt = [](const std::string& s) -> std::optional<int> {
          const int v = std::stoi(s);
          return v < 0 ? std::nullopt : std::optional<int>(v);
        };
        record.start = StartChoice{.mode = opt(w[1]), .level = opt(w[2]), .creature = opt(w[3])};
        record.scene = std::stoi(w[4]);
      } else if (w[0] == "window" && w.size() == 3) {
        record.windowWidth = std::stoi(w[1]);
        record.windowHeight = std::stoi(w[2]);
      } else if (w[0] == "clock" && w.size() == 2) {
        record.clockStart = std::stoull(w[1]);
      } else if (w[0] == "save" && w.size() == 4 && w[1].size() == 1) {
        platform::KeyValueStore::Entry e;
        e.kind = w[1][0];
        e.key = unescape(w[2]);
        if (e.kind == 'i') e.i = std::stoi(w[3]);
        else if (e.kind == 'f') e.f = std::stof(w[3]);
        else if (e.kind == 's') e.s = unescape(w[3]);
        else throw fault("a saved value's kind is i, f or s");
        record.saves.push_back(std::move(e));
      } else if (w[0] == "frames" && w.size() == 2) {
        declaredFrames = std::stoull(w[1]);
      } else if (w[0] == "state" && w.size() == 2) {
        record.stateHash = std::stoull(w[1], nullptr, 16);
      } else {
        throw fault("\"" + line + "\" is no line this build knows");
      }
    } catch (const std::logic_error&) {  // std::stoi and friends on a word that is no number
      throw fault("\"" + line + "\" holds a word that is not a number where one belongs");
    }
  }
  if (!header) throw RecordError(fmt::format("{}: empty, not a run record", file.string()));
  if (!declaredFrames) throw RecordError(fmt::format("{}: no \"frames\" line: the record was not finished", file.string()));
  // The map is sorted, so its last key is the highest frame named. With 600 frames declared, 599
  // is the last one allowed. Checking here keeps the indexing below within the resized vector.
  if (!byFrame.empty() && byFrame.rbegin()->first >= *declaredFrames) {
    throw RecordError(fmt::format("{}: frame {} lies past the record's {} frames", file.string(),
                                  byFrame.rbegin()->first, *declaredFrames));
  }
  record.frames.resize(*declaredFrames);
  // Frames without any line stay empty, which means the same length and axes as before and no
  // events or presses.
  for (auto& [n, frame] : byFrame) record.frames[n] = std::move(frame);
  return record;
}

std::uint64_t contentHash(const fs::path& contentDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(contentDir, ec), end; it != end && !ec; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), contentDir));
  }
  // Directory iteration has no fixed order, so without sorting the same content could give
  // different hashes.
  std::sort(files.begin(), files.end());
  Fnv fnv;
  std::vector<char> buffer(1 << 16);
  for (const fs::path& relative : files) {
    // The generic form uses forward slashes on every platform, so the separator does not change
    // the hash.
    fnv.text(relative.generic_string());
    std::ifstream in(contentDir / relative, std::ios::binary);
    // The last block is usually short: read then fails, yet gcount still tells how many bytes
    // arrived. A file of 100000 bytes gives 65536, then 34464 through the second condition, then
    // 0, which ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      fnv.bytes(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
  }
  return fnv.h;
}

// Values are rounded to whole units before hashing, so an x of 1.2346 goes in as 1235. An object
// that does not exist adds nothing at all, name included. Adding, renaming or reordering an entry
// changes the hash and breaks comparison with existing records.
std::uint64_t stateHash(platform::World& world) {
  Fnv fnv;
  const auto add = [&](std::string_view name, std::int64_t value) {
    fnv.text(name);
    fnv.number(value);
  };
  add("frames", world.time().frameCount);
  add("game ms", std::llround(world.time().time * 1000));
  if (BlendTreeController* creature = BlendTreeController::Instance.get()) {
    const glm::vec3 p = creature->transform().position();
    add("x mm", std::llround(p.x * 1000));
    add("y mm", std::llround(p.y * 1000));
    add("z mm", std::llround(p.z * 1000));
    if (const auto* health = creature->gameObject().getComponent<Tamsu_Health>()) add("health", std::llround(health->HitPoints * 100));
  }
  add("kills", GameManager::EnemyKilled);
  if (GameManager* manager = GameManager::instance.get()) add("completed", manager->IsCompleted ? 1 : 0);
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    add("failed", ui->LevelFailedPanel && ui->LevelFailedPanel->activeSelf() ? 1 : 0);
  }
  if (auto* saved = world.service<platform::KeyValueStore>()) {
    for (const auto& e : saved->entries()) {
      fnv.text(e.key);
      if (e.kind == 'i') add("i", e.i);
      if (e.kind == 'f') add("f", std::llround(static_cast<double>(e.f) * 1000));
      if (e.kind == 's') fnv.text(e.s);
    }
  }
  return fnv.h;
}

// Builds the path from the button upwards, putting each parent's name in front: OkButton, then
// Panel/OkButton, then HUD/Panel/OkButton.
bool pressButton(platform::World& world, platform::Button& button) {
  std::string path;
  for (const platform::GameObject* o = &button.gameObject(); o != nullptr; o = o->parent()) {
    path = path.empty() ? o->name() : o->name() + "/" + path;
  }
  // Noted before the press and whatever its outcome, so a refused press is reported too.
  if (auto* input = world.service<platform::InputService>()) input->notePress(path);
  return button.press();
}

bool pressButton(platform::World& world, const std::string& path) {
  if (auto* input = world.service<platform::InputService>()) input->notePress(path);
  platform::GameObject* object = world.find(path);
  // A missing object and an object without a button both end as null, and share the warning below
  // with a refused press.
  platform::Button* button = object != nullptr ? object->getComponent<platform::Button>() : nullptr;
  if (button == nullptr || !button->press()) {
    platform::log::warn("press {}: no active button that takes a press there", path);
    return false;
  }
  return true;
}

}  // namespace game
