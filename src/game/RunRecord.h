#pragma once
// The record of one run (`--record FILE`, `--replay FILE`): everything a run needs to be played
// again and end in the same state. A small text file, one fact per line:
//
//   emberwing-run 1                      the format and its version
//   seed 42                              the world's seed
//   content 5d41402abc4b2a76             contentHash() of the content folder it ran on
//   start 1 -1 0 2                       mode, level, creature (-1: not chosen), scene
//   window 1920 1080                     the input's window size, pixels
//   clock 638712345678901234             the local clock at the start (ticks; it then runs on the frames)
//   save i Coins 250                     the saved values at the start (i, f or s; strings escaped)
//   0 dt 0.016666666666666666            from frame 0 on, frames last this long (seconds)
//   0 axis 1 Vertical                    from frame 0 on, the scripted axes (value, name) ...
//   0 axes                               ... an empty line of axes: none held from here on
//   12 key down 13 0                     a frame's events: key down <keycode> <repeat>, key up
//   12 finger down 9000 0.5 0.8 0 0      finger down|move|up <id> <x> <y> <dx> <dy> (0..1)
//   12 mouse down 1 0 960 540            mouse down|up <button> <which> <x> <y>; motion, wheel
//   12 pad down 0                        pad down|up <button>; pad axis <axis> <value>
//   150 press HUD/FreeModeObjectivePanel/OkButton   a button pressed by its path
//   frames 600                           how many frames ran
//   state 3f2a9c0d1e2b4a57               stateHash() at the end
//
// Numbers are written so they read back bit for bit (floats with 9 digits, doubles with 17).
// Names, paths and saved strings are one token each: bytes up to a space, a backslash and DEL
// are written as \xHH ("Mouse X" is Mouse\x20X). Lines starting with # are comments.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "platform/save/KeyValueStore.h"

namespace platform {
class Button;
class World;
}

namespace game {

// A record that cannot be read or does not fit this build.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunRecord {
  struct Frame {
    std::optional<double> dt;                                  // set: the frame length from here on
    std::optional<std::map<std::string, float, std::less<>>> axes;  // set: the held axes from here on
    std::vector<std::string> events;                          // InputService event lines
    std::vector<std::string> presses;
  };

  std::uint64_t seed = 0;
  std::uint64_t contentHash = 0;
  StartChoice start;
  int scene = kGameScene;
  int windowWidth = 1920;
  int windowHeight = 1080;
  std::uint64_t clockStart = 0;                       // LocalClock ticks at the start
  std::vector<platform::KeyValueStore::Entry> saves;  // the save store at the start
  std::vector<Frame> frames;                          // one per frame run
  std::optional<std::uint64_t> stateHash;             // the state at the end, when it finished

  void write(const std::filesystem::path& file) const;
  // Throws RecordError naming the file and the line at fault.
  static RunRecord read(const std::filesystem::path& file);
};

// FNV-1a over every file under the content folder (paths relative to it, in sorted order,
// and their bytes): two builds with the same hash play the same content.
std::uint64_t contentHash(const std::filesystem::path& contentDir);

// FNV-1a over the state a run ends in: the creature's position (to a millimetre) and health,
// the kills, every saved value (coins among them), the level's outcome, the frames and game
// time run.
std::uint64_t stateHash(platform::World& world);

// Presses a button by its object path, as --press, input scripts and the bot do, and tells the
// input so a record holds the press. False (and a warning) when no active button took it.
bool pressButton(platform::World& world, const std::string& path);
// The same for a button the caller holds (its path is found from its object's parents).
bool pressButton(platform::World& world, platform::Button& button);

// Hex of a hash, 16 digits.
std::string hex(std::uint64_t value);

}  // namespace game
