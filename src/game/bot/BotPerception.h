#pragma once
// The bot's eyes: reads one frame's Sight from what a player is shown. The HUD's panels, texts,
// ticks, bars and buttons are read through their objects; places through the minimap's markers;
// animals by their positions, names and tags as the eye sees them (a carcass lies still, a spared
// animal wanders off). It only reads: nothing here changes the game.

#include "game/bot/BotSight.h"

namespace platform {
class World;
}

namespace game::bot {

class BotPerception {
 public:
  [[nodiscard]] Sight look(platform::World& world) const;
};

// A button, by its object path, that takes a press now: shown and not greyed out.
[[nodiscard]] bool buttonReady(platform::World& world, const char* path);

// The HUD's countdown text ("04 : 00") in seconds; nothing when it is not a time.
[[nodiscard]] std::optional<float> parseTimer(const std::string& text);

}  // namespace game::bot
