/*
 * Sets the profile image once, at start, from the index AvatarsSel holds class-wide.
 */
#include "menu/AvatarLoader.h"

#include "menu/AvatarsSel.h"
#include "platform/core/TypeRegistry.h"

void AvatarLoader::start() {
  const int chosen = AvatarsSel::selectedAvatar;
  // An index outside the list, such as 4 with four pictures, leaves the image unchanged.
  if (ProfileImage && chosen >= 0 && chosen < static_cast<int>(Avatars.size())) {
    ProfileImage->setSprite(Avatars[static_cast<size_t>(chosen)]);
  }
}

void AvatarLoader::Register(platform::TypeRegistry& registry) {
  registry.add<AvatarLoader>("AvatarLoader")
      .field("Avatars", &AvatarLoader::Avatars)
      .field("ProfileImage", &AvatarLoader::ProfileImage);
}
