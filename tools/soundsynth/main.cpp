// emberwing-soundsynth: renders sound recipes to WAV files, to listen to a recipe while writing it.
//
//   emberwing-soundsynth content/audio/recipes/MainMenu.json -o /tmp/sounds
//   emberwing-soundsynth content/audio/recipes/*.json -o /tmp/sounds

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/audio/Synthesiser.h"

// Renders each recipe in turn and saves the clip as a WAV file in the output folder. A recipe that
// raises AudioClipError, in rendering or saving, is reported on stderr and counted, and the loop
// goes on with the next. The exit code is 1 if at least one failed that way.
int main(int argc, char** argv) {
  CLI::App cli{"Renders sound recipes to 16-bit WAV files."};
  std::vector<std::string> recipes;
  std::string outDir = ".";
  bool quiet = false;
  cli.add_option("recipes", recipes, "Recipe files (.json)")->required()->check(CLI::ExistingFile);
  cli.add_option("-o,--out", outDir, "Folder for the WAV files");
  cli.add_flag("-q,--quiet", quiet, "Print only errors");
  CLI11_PARSE(cli, argc, argv);

  std::filesystem::create_directories(outDir);
  int failures = 0;
  for (const auto& recipe : recipes) {
    try {
      const auto clip = platform::Synthesiser::renderFile(recipe);
      // The file takes the clip's name, not the recipe's file name, so two clips with the same
      // name share one output path.
      const auto out = std::filesystem::path(outDir) / (clip->name() + ".wav");
      clip->saveWav(out);
      if (!quiet) std::cout << out.string() << ": " << clip->lengthSeconds() << " s, " << clip->channels() << " channel(s)\n";
    } catch (const platform::AudioClipError& e) {
      std::cerr << e.what() << '\n';
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
