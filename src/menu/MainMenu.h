#pragma once
// The main menu. For now only the value it hands to the game scene lives here: the career level
// to play. The menu's screens and buttons join this class with the menu scene.

class MainMenu {
 public:
  static inline int levelNumber = 0;  // the career level being played, counted from 1 (0 until chosen)
};
