#pragma once
// --demo: a short flight played through the scripted input, like a player would: the stick
// held forward, the start panel closed with Return at 2.5 s, a stop and the fly button at 3 s,
// a straight climb for a second, then on (demos, screenshots in flight).

namespace platform {
class World;
}

namespace game {

class DemoFlight {
 public:
  // Called before each frame.
  void steer(platform::World& world);

 private:
  bool tookOff_ = false;
  double tookOffAt_ = 0;  // seconds of play at the take-off
  int okKey_ = 0;         // frames of the Return key that closes the start panel: 1 down, 2 up
};

}  // namespace game
