#pragma once
// Creature selection. For now only the choice it hands to the game scene lives here; the
// selection screen, unlocking and its saved key join this class with the selection screen.

class PlayerSelManager {
 public:
  static inline int selectedPlayer = 0;  // index into the game scene's creatures, counted from 0
};
