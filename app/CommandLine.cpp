/*
 * Binds each option to a field of one local CommandLine, lets CLI11 convert and check the words,
 * then settles what some flags imply for others. Ranges, file checks and exclusions are enforced
 * inside parse, so the code after it works on values that already passed them. Help, mistakes and
 * a refused combination return early with a message and no line; only the final return fills it,
 * which is what main tests first.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>

namespace app {

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  CLI::App cli{"Emberwing: fly, hunt and breathe fire."};
  // CLI11 keeps references to these fields and writes them during parse, so this object must
  // outlive that call and be moved from only afterwards.
  CommandLine line;
  cli.add_flag("--headless", line.headless, "Run without a window or sound device");
  cli.add_option("--screenshot", line.screenshot, "Draw offscreen and write the last frame to this PNG file");
  cli.add_flag("--fullscreen", line.fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--frames", line.frames, "Quit after this many frames")->check(CLI::Range(1L, 1000000000L));
  cli.add_option("--game-seconds", line.gameSeconds, "Quit after this many seconds of play")->check(CLI::Range(0.001, 1e7));
  cli.add_flag("--fast", line.fast, "Run frames as fast as the machine goes instead of in real time");
  cli.add_option("--data-dir", line.dataDir, "Folder for the save file and logs");
  cli.add_option("--content", line.contentDir, "The game's content folder");
  cli.add_option("--seed", line.seed, "Seed of the game's random numbers");
  cli.add_option("--scene", line.scene, "Scene to start in: 0 splash, 1 menu, 2 game")->check(CLI::Range(0, 2));
  cli.add_option("--mode", line.mode, "Start a game in this mode (career or free), as the menu would")
      ->check(CLI::IsMember({"career", "free"}));
  // Neither number has a range here, because the bounds come from the content: main hands both to
  // game::checkStart once the world exists. Being optional, --creature 0 still counts as given and
  // starts a game.
  cli.add_option("--level", line.level, "The career level to play, counted from 1");
  cli.add_option("--creature", line.creature, "The creature to play, counted from 0");
  cli.add_flag("--autoplay", line.autoplay,
               "Play the level (or free mode) to its end by itself, print the result line and quit (exit 0: won)");
  cli.add_option("--autoplay-rounds", line.autoplayRounds,
                 "Autoplay N rounds in one process, going on through the end panel's and the menu's buttons (implies --autoplay; "
                 "exit 0: every round won)")
      ->check(CLI::Range(1, 1000000));
  // Excluding by name looks the option up at once and throws if it is not registered yet, so the
  // named options must be added first.
  cli.add_flag("--demo", line.demo, "Play a short flight by itself: walk forward, then take off (screenshots)")
      ->excludes("--autoplay", "--autoplay-rounds");
  cli.add_option("--input-script", line.inputScript, "Press buttons and hold axes at given seconds of play, as a JSON file says")
      ->check(CLI::ExistingFile);
  cli.add_flag("--no-ads", line.noAds, "Play without adverts: the advert network serves nothing");
  cli.add_flag("--timings", line.timings, "Print when the first frame ran and when each scene's load began and went live");
  cli.add_flag("--events", line.events, "Print what the game recorded in this data folder's analytics log, and exit");
  cli.add_option("--press", line.presses,
                 "Press these buttons (object paths, e.g. Canvas/MainMenuPanel/PlayButton) one by one, 0.5 s apart from 1 s of play on");
  auto* sceneFile = cli.add_option("--scene-file", line.sceneFile, "Start in this scene file instead (a gallery or test scene)")
      ->excludes("--scene");
  auto* record = cli.add_option("--record", line.record, "Write what this run needs to be played again to this file")
      ->excludes(sceneFile);
  // The record supplies the seed, the start and the frame lengths, so options that would set or
  // steer these are refused.
  cli.add_option("--replay", line.replay, "Play a recorded run again (headless or drawn) and print its end state's hash")
      ->check(CLI::ExistingFile)
      ->excludes(record, sceneFile)
      ->excludes("--autoplay", "--autoplay-rounds", "--demo", "--input-script", "--press", "--mode", "--level", "--creature", "--scene", "--seed");

  ParsedCommandLine parsed;
  try {
    // Both help exceptions derive from CLI::ParseError, so their handlers must come first;
    // otherwise --help would end with kUsageExit instead of 0.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.message = cli.help();
    return parsed;
  } catch (const CLI::CallForAllHelp&) {
    parsed.message = cli.help("", CLI::AppFormatMode::All);
    return parsed;
  } catch (const CLI::ParseError& e) {
    // One line naming the flag and what is wrong with it, and one exit code for every mistake.
    parsed.exitCode = kUsageExit;
    parsed.message = e.what();
    return parsed;
  }
  // main steers the bot and returns its exit code only when autoplay is set, so a round count
  // alone must switch it on.
  if (line.autoplayRounds) line.autoplay = true;
  if (!line.screenshot.empty()) {
    if (line.headless) {
      parsed.exitCode = kUsageExit;
      parsed.message = "--screenshot draws a picture; it cannot be combined with --headless";
      return parsed;
    }
    // A screenshot run steps a fixed 1/60 s, so the picture is the same every time.
    line.fast = true;
    // Tests whether a limit was given, not its value. Without one, main's loop would run until the
    // game quits; with --game-seconds 2, about 120 frames are stepped before the picture.
    if (!line.frames && !line.gameSeconds) line.frames = 1;
  }
  parsed.line = std::move(line);
  return parsed;
}

}  // namespace app
