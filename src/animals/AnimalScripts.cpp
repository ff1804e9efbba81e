/*
 * Gathers the animal scripts' registrations into one call; each class describes itself to the
 * shared registry, so a new script needs a line here as well as its own Register.
 */
#include "animals/AnimalScripts.h"

#include "animals/AnimalFootfalls.h"
#include "animals/AnimalSpawner.h"
#include "animals/CompanionLook.h"
#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "animals/Tamsu_Bullet.h"
#include "animals/Tamsu_Health.h"
#include "animals/Tamsu_HealthBar.h"

void registerAnimalScripts(platform::TypeRegistry& registry) {
  Tamsu_Health::Register(registry);
  Tamsu_Bullet::Register(registry);
  Tamsu_HealthBar::Register(registry);
  EnemyAI::Register(registry);
  LionesFollow::Register(registry);
  AnimalSpawner::Register(registry);
  AnimalFootfalls::Register(registry);
  CompanionLook::Register(registry);
}
