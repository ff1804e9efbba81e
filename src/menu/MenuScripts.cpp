/*
 * Hands one type registry to the Register function of the menu scripts one after another, which is
 * how their types become known to it by name. It keeps no state of its own, so a script added to
 * this folder needs both its include and its line here.
 */
#include "menu/MenuScripts.h"

#include "menu/AudioManager.h"
#include "menu/AvatarLoader.h"
#include "menu/AvatarsSel.h"
#include "menu/ChangeLoading.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUi.h"
#include "menu/MainMenu.h"
#include "menu/OnEnableCheck.h"
#include "menu/PlayerSelManager.h"
#include "menu/PlayerStatus.h"
#include "menu/SaveNotice.h"
#include "menu/SoundSettings.h"
#include "menu/SplashLoading.h"
#include "menu/Turntable.h"

void registerMenuScripts(platform::TypeRegistry& registry) {
  CurrencyManager::Register(registry);
  CurrencyUi::Register(registry);
  AudioManager::Register(registry);
  SoundSettings::Register(registry);
  SplashLoading::Register(registry);
  MainMenu::Register(registry);
  PlayerSelManager::Register(registry);
  PlayerStatus::Register(registry);
  AvatarsSel::Register(registry);
  AvatarLoader::Register(registry);
  ChangeLoading::Register(registry);
  OnEnableCheck::Register(registry);
  Turntable::Register(registry);
  SaveNotice::Register(registry);
}
