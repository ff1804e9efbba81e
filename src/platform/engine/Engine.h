#pragma once
// The engine assembled: the component types content may name and the services of a run, added
// in the one order the frame relies on. A run is headless (nothing drawn, a silent sound mix in
// step with the frames), drawn offscreen (screenshots) or drawn in a window.
//
//   platform::World world(config);
//   platform::registerEngineComponents(world.registry());
//   world.setSettings(...);
//   platform::addEngineServices(world, options);   // EngineStartError: no display, no font

#include <filesystem>
#include <stdexcept>

namespace platform {

class TypeRegistry;
class World;

enum class Drawing {
  None,       // headless: no window, nothing drawn, no sound device
  Offscreen,  // drawn into an offscreen surface (no display needed), no sound device
  Window,     // a window, and the sound device when the machine has one
};

struct EngineOptions {
  Drawing drawing = Drawing::None;
  bool fullscreen = false;     // a window that starts fullscreen
  bool vsync = true;           // presenting waits for the screen's refresh
  bool noAds = false;          // the advert network serves nothing (--no-ads)
  // Where the build rendered the sound recipes (WAV files); empty: the build tree's default.
  std::filesystem::path renderedAudioDir;
};

// The engine could not start: no window or GL context (exit code 3), or a missing font (1).
class EngineStartError : public std::runtime_error {
 public:
  EngineStartError(const std::string& what, int exitCode) : std::runtime_error(what), exitCode_(exitCode) {}
  [[nodiscard]] int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

// Registers every engine component type (UI, audio, terrain, render, physics, navigation,
// animation, 2D physics).
void registerEngineComponents(TypeRegistry& registry);

// Adds every service to a world whose settings are set, in the frame's order: the hand-over,
// the save store, clock, store links, analytics, advert network, navigation, physics, 2D physics,
// the display (when drawn), input, UI, camera brain, renderer (when drawn), sound.
void addEngineServices(World& world, const EngineOptions& options);

// True when presenting a frame waits for the screen's refresh, so the loop need not sleep.
[[nodiscard]] bool displayPacesFrames(World& world);
// Keeps the next drawn frame for saveLastFrame; nothing when the world draws nothing.
void captureNextFrame(World& world);
// Writes the captured frame as a PNG; false, logged, when none was captured or the file cannot
// be written.
bool saveLastFrame(World& world, const std::filesystem::path& file);

}  // namespace platform
