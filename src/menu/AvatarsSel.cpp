#include "menu/AvatarsSel.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/UiService.h"

namespace {
constexpr const char* kGuest = "Guest";  // the name saved for an empty entry
constexpr int kDialogShown = 2;          // "firstTime" once the dialog has opened by itself
}  // namespace

void AvatarsSel::start() {
  auto& saved = platform::KeyValueStore::of(world());
  // The first run saves the framed avatar and "firstTime" in one commit: a run killed between
  // two would leave one without the other.
  platform::KeyValueStore::Transaction together(saved);
  LoadStats();
  const bool firstRun = saved.getInt("firstTime", 0) <= 0;
  if (firstRun) {
    saved.setInt("firstTime", kDialogShown);
    saved.save();
  }
  together.commit();
  if (firstRun) openDialog();
}

void AvatarsSel::openDialog() {
  if (ChangenameBox) ChangenameBox->setActive(true);
  // The keyboard goes straight to the name.
  if (auto* ui = world().service<platform::UiService>(); ui != nullptr && NameInput) ui->focusField(*NameInput);
}

void AvatarsSel::LoadStats() {
  const auto& saved = platform::KeyValueStore::of(world());
  selectedAvatar = saved.getInt("SelectedAvatar", 0);
  SelectAvatar(selectedAvatar);
  if (profileImage1 && selectedAvatar >= 0 && selectedAvatar < static_cast<int>(Avatars.size())) {
    profileImage1->setSprite(Avatars[static_cast<size_t>(selectedAvatar)]);
  }
  playerName = saved.getString("PlayerName", "");
  if (nameText1) nameText1->text = playerName;
}

void AvatarsSel::SelectAvatar(int id) {
  // An index outside the set (a damaged save) frames nothing and is not saved.
  const bool known = id >= 0 && id < static_cast<int>(avatarBorders.size());
  for (const auto& border : avatarBorders) {
    if (border) border->gameObject().setActive(false);
  }
  if (!known) return;
  selectedAvatar = id;
  if (const auto& border = avatarBorders[static_cast<size_t>(id)]) border->gameObject().setActive(true);
  auto& saved = platform::KeyValueStore::of(world());
  saved.setInt("SelectedAvatar", id);
  saved.save();
}

void AvatarsSel::SaveName() {
  if (!NameInput) return;
  if (NameInput->text.empty()) NameInput->setText(kGuest);
  auto& saved = platform::KeyValueStore::of(world());
  saved.setString("PlayerName", NameInput->text);
  saved.save();
  LoadStats();
}

void AvatarsSel::ChangeName() {
  if (NameInput) NameInput->setText(playerName);
  openDialog();
}

void AvatarsSel::Register(platform::TypeRegistry& registry) {
  registry.add<AvatarsSel>("AvatarsSel")
      .field("ChangenameBox", &AvatarsSel::ChangenameBox)
      .field("Avatars", &AvatarsSel::Avatars)
      .field("avatarBorders", &AvatarsSel::avatarBorders)
      .field("NameInput", &AvatarsSel::NameInput)
      .field("playerName", &AvatarsSel::playerName)
      .field("profileImage1", &AvatarsSel::profileImage1)
      .field("nameText1", &AvatarsSel::nameText1)
      .op("LoadStats", &AvatarsSel::LoadStats)
      .op("SelectAvatar", &AvatarsSel::SelectAvatar)
      .op("SaveName", &AvatarsSel::SaveName)
      .op("ChangeName", &AvatarsSel::ChangeName);
}
