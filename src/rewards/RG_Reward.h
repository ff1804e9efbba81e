#pragma once
// One prize slot of the prize wheel, authored in content (the wheel's "prize" list). A prize
// names the saved key it pays into and the amount: the wallet's coin key pays coins through the
// wallet, any other key is a counted item in the save store.

#include <string>

#include "platform/core/TypeRegistry.h"

struct RG_Reward {
  std::string _name;                  // the prize's label text
  int value = 0;                      // the amount paid
  std::string _sp;                    // picture name, on the wheel and on the prize panel
  bool addValue = true;               // true: the amount shows and adds; false: name only, replaces
  std::string prefsValue = "Coins";   // the saved key that receives the prize
  int priority = 100;                 // weight in the draw; 0 or less: never drawn

  static void describeFields(platform::FieldList<RG_Reward>& f) {
    f.field("_name", &RG_Reward::_name)
        .field("value", &RG_Reward::value)
        .field("_sp", &RG_Reward::_sp)
        .field("addValue", &RG_Reward::addValue)
        .field("prefsValue", &RG_Reward::prefsValue)
        .field("priority", &RG_Reward::priority);
  }
};
