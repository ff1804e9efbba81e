#pragma once
// The player's profile in the menu: an avatar picture chosen from a fixed set and a typed name,
// both saved at once ("SelectedAvatar", "PlayerName") and shown in the menu. On the very first
// run the name dialog opens by itself ("firstTime" becomes 2). An empty name is saved as "Guest";
// a name longer than the text field's limit is cut to it by the field.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class AvatarsSel : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> ChangenameBox;        // the name dialog
  std::vector<std::string> Avatars;                         // picture names; position = avatar index
  std::vector<platform::Ref<platform::Image>> avatarBorders;  // frame round each avatar button
  platform::Ref<platform::InputField> NameInput;
  std::string playerName;                                   // the saved name, as last loaded
  platform::Ref<platform::Image> profileImage1;             // the profile picture in the menu
  platform::Ref<platform::Text> nameText1;                  // the name in the menu

  static inline int selectedAvatar = 0;  // the chosen avatar, read by AvatarLoader

  void start() override;

  void LoadStats();
  void SelectAvatar(int id);
  void SaveName();
  void ChangeName();

  static void Register(platform::TypeRegistry& registry);

 private:
  // Shows the name dialog with the keyboard on its text field.
  void openDialog();
};
