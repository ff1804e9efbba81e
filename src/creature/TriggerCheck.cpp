#include "creature/TriggerCheck.h"

#include "level/LevelObjectivesChecker.h"
#include "platform/core/TypeRegistry.h"
#include "ui/GameUIManager.h"

void TriggerCheck::onTriggerEnter(const platform::Contact& other) {
  LevelObjectivesChecker* checker = LevelObjectivesChecker::Instance.get();
  if (other.tag == "FirstTrigger" && checker != nullptr) {
    checker->Obj1 = true;
    checker->FirstTriggerFunction();
    if (GameUIManager::Instance) GameUIManager::Instance->OnTask2ButtonClick();
  }
  if (other.tag == "Home" && checker != nullptr) checker->ObjCompleteCheck();
}

void TriggerCheck::Register(platform::TypeRegistry& registry) { registry.add<TriggerCheck>("TriggerCheck"); }
