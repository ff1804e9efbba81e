#include "creature/BlendTreeController.h"

#include <algorithm>

#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "animals/Tamsu_Health.h"
#include "animals/Tamsu_HealthBar.h"
#include "creature/TriggerCheck.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "menu/AudioManager.h"
#include "menu/MainMenu.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/save/KeyValueStore.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {

constexpr float kBackwardFactor = 0.2f;     // backward speed, fraction of groundhoizontalspeed
constexpr double kRunningFrom = 0.6;        // forward axis above this (and at most 1) runs
constexpr float kStaminaRegain = 7;         // per second, walking and exhausted
constexpr float kRecoveryShare = 0.5f;      // exhaustion ends above this share of MaxStamina
constexpr float kExhaustedBlendMax = 0.36f; // "vertical" ceiling while exhausted
constexpr float kStaminaBarScale = 100;     // bar fill = Stamina / 100
constexpr float kClimbFactor = 30;          // climb velocity = 30 × Δt × VerticalSpeed
constexpr float kLandingForce = 40000;      // newtons, downward, each step while descending
constexpr float kJumpForce = 20000;         // newtons, upward, one step
constexpr double kTakeOffSettle = 0.5;      // seconds until the flying state is asserted again
constexpr const char* kGroundSurfaceTag = "Ground";
constexpr const char* kEnemyTag = "Enemy";

// Combat and feeding, seconds of game time after the press.
constexpr double kComboStep = 1;         // until the combo moves on to its next attack
constexpr double kClawOpens = 0.6;       // the claw hit volume is live from here ...
constexpr double kClawLive = 0.3;        // ... for this long
constexpr double kFireVolumeOpens = 1;   // the fire hit volume is live from here ...
constexpr double kFireVolumeLive = 0.5;  // ... for this long
constexpr double kFlamesStart = 0.5;     // flames from here ...
constexpr double kFlamesLast = 1;        // ... for this long
constexpr double kFireFades = 1;         // then the last flames die out and the effect is put away
constexpr double kEatNameShown = 0.5;    // the prey's name, then the health gain
constexpr double kEatSwallow = 0.3;      // then the kill is gone
constexpr double kEatHealthShown = 1.5;  // then the bar is refreshed and the label hidden
constexpr double kSmallPreyHealthShown = 3;
constexpr double kDeathToEnd = 2;        // from the fall to the end of the level
constexpr float kFoodHitPoints = 50;     // a meal heals this much (no cap at MaxHitPoints)
constexpr int kTutorialLevel = 1;
constexpr int kFreePlayMode = 1;         // "ModeToPlay"

int modeToPlay(const platform::World& world) {
  const auto* saved = world.service<platform::KeyValueStore>();
  return saved != nullptr ? saved->getInt("ModeToPlay", 0) : 0;
}

// The tutorial is career level 1. Free mode keeps whatever career level was last chosen, so
// the level number alone does not say it.
bool onTutorial(const platform::World& world) {
  return modeToPlay(world) != kFreePlayMode && MainMenu::levelNumber == kTutorialLevel;
}

float axis(const platform::World& world, const char* name) {
  const auto* input = world.service<platform::InputService>();
  return input != nullptr ? input->getAxis(name) : 0.0f;
}

}  // namespace

void BlendTreeController::awake() {
  Instance = this;
  _rb = gameObject().getComponent<platform::Rigidbody>();
  Stamina = MaxStamina;
  UpdateStaminaBar();
  VelocityHash = platform::Animator::stringToHash("Velocity");
}

void BlendTreeController::start() { CurrentLionDamage = LionDamage; }

// Turns about the creature's own up axis (not the world's), so a tilted body keeps its tilt;
// positive degrees turn right.
void BlendTreeController::turn(float degrees) {
  platform::Transform& t = transform();
  t.setRotation(t.rotation() * glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 1, 0)));
}

void BlendTreeController::fixedUpdate() {
  const float dt = time().deltaTime;
  platform::Transform& t = transform();
  // 1. The three axes.
  CamX = axis(world(), "Mouse X");
  VelocityX = axis(world(), "Horizontal");
  VelocityZ = axis(world(), "Vertical");
  // 2. Swipe flags.
  if (CamX < 0) {
    Left1 = true;
    Right1 = false;
    RotateSpeed = -CamX;
  } else {
    Left1 = false;
    if (CamX > 0) {
      Right1 = true;
      RotateSpeed = CamX;
    } else {
      Right1 = false;
    }
  }
  // 3. Joystick flags (a sideways stick overrides the swipe's magnitude).
  if (VelocityX < 0) {
    Left = true;
    Right = false;
    RotateSpeed = -VelocityX;
  } else {
    Left = false;
    if (VelocityX > 0) {
      Right = true;
      RotateSpeed = VelocityX;
    } else {
      Right = false;
    }
  }
  // 4, 5. Swipe turn, then joystick turn.
  if (Left1) turn(-RotateSpeed);
  else if (Right1) turn(RotateSpeed);
  if (Left) turn(-RotateSpeed);
  else if (Right) turn(RotateSpeed);
  // 6, 7. Walking moves the body; the flight shift below adds to the same move.
  glm::vec3 target = t.position();
  bool moving = false;
  if (VelocityZ > 0) {
    target += t.forward() * VelocityZ * dt * groundhoizontalspeed;
    moving = true;
  }
  if (VelocityZ < 0) {
    target -= t.forward() * kBackwardFactor * dt * groundhoizontalspeed;
    moving = true;
  }
  // 8. Running decision.
  if (VelocityZ <= 1 && static_cast<double>(VelocityZ) > kRunningFrom) {
    if (Stamina > 0 && CanRun) useStamina = true;
  } else {
    useStamina = false;
  }
  // 9. Stamina use and regain.
  if (useStamina) {
    if (Stamina > 0) {
      Stamina -= SReduceSpeed * dt;
      UpdateStaminaBar();
    }
    if (Stamina <= 0) CanRun = false;
  } else if (CanRun && Stamina < MaxStamina) {
    Stamina += kStaminaRegain * dt;
    UpdateStaminaBar();
  }
  // 10. Gait parameter; while exhausted only the blend is held back.
  if (CanRun) {
    if (animator) animator->setFloat("vertical", VelocityZ);
  } else {
    if (Stamina <= kRecoveryShare * MaxStamina) {
      Stamina += kStaminaRegain * dt;
      UpdateStaminaBar();
    } else {
      CanRun = true;
    }
    VelocityZ = std::clamp(VelocityZ, -1.0f, kExhaustedBlendMax);
    if (animator) animator->setFloat("vertical", VelocityZ);
  }
  // 11.
  if (animator) animator->setFloat("horizontal", VelocityX);
  // 12.
  if (IsFlying) FlyingActive();
  // 13.
  if (ApplyLandingForce && _rb) _rb->addForce(-t.up() * kLandingForce, platform::ForceMode::Force);
  // 14. Flight steering: a second turn and a forward shift in the creature's own frame.
  if (IsFlying && !IsGrounded) {
    VelocityX = axis(world(), "Horizontal");
    VelocityZ = axis(world(), "Vertical");
    if (VelocityX < 0) {
      Left = true;
      Right = false;
      RotateSpeed = -VelocityX;
      turn(-RotateSpeed);
    } else {
      Left = false;
      if (VelocityX > 0) {
        Right = true;
        RotateSpeed = VelocityX;
        turn(RotateSpeed);
      } else {
        Right = false;
      }
    }
    // The shift is along the creature's own forward axis (-Z here).
    if (VelocityZ > 0) {
      target += t.forward() * VelocityZ * dt * horizontalSpeed;
      moving = true;
    }
  }
  if (moving) {
    // On foot, the step follows the ground up a slope, so that the body rises with it rather than
    // being pushed into the hillside and held back there.
    if (!IsFlying) {
      if (const platform::Terrain* terrain = platform::Terrain::find(world())) {
        const glm::vec3 from = t.position();
        const float rise = terrain->heightmap->height(target.x, target.z) - terrain->heightmap->height(from.x, from.z);
        if (rise > 0) target.y += rise;
      }
    }
    if (_rb) _rb->movePosition(target);
    else t.setPosition(target);
  }
}

void BlendTreeController::FlyingActive() {
  setWingsFlag(true);
  if (FlyingSlider && _rb && transform().position().y < FlyingSlider->value)
    _rb->setVelocity(glm::vec3(0, kClimbFactor * time().deltaTime * VerticalSpeed, 0));
}

void BlendTreeController::Jump() {
  if (animator) animator->setTrigger("Jump");
  if (_rb) _rb->addForce(transform().up() * kJumpForce, platform::ForceMode::Force);
}

void BlendTreeController::FlyButton() { startRoutine(FlyingWaitCo()); }

platform::Routine BlendTreeController::FlyingWaitCo() {
  GameUIManager* ui = GameUIManager::Instance.get();
  if (!IsFlying) {
    IsFlying = true;
    IsGrounded = false;
    if (_BoxCollider) _BoxCollider->setEnabled(false);
    if (ui != nullptr) {
      ui->FlyDownSprite();
      ui->TurnOnFlyCam();
    }
    setInterfaceGroup(true, true);
    setInterfaceGroup(false, false);
    if (animator) animator->setTrigger("Fly");
    for (const auto& wind : WindParticals)
      if (wind) wind->setActive(true);
    if (animator) animator->setBool("FlyEnd", true);
    co_await platform::waitForSeconds(kTakeOffSettle);
    IsFlying = true;
    IsGrounded = false;
  } else {
    beginLanding();
  }
}

void BlendTreeController::beginLanding() {
  GameUIManager* ui = GameUIManager::Instance.get();
  if (_BoxCollider) _BoxCollider->setEnabled(true);
  if (ui != nullptr) {
    ui->FlyUpSprite();
    ui->TurnOnGroundCam();
  }
  ApplyLandingForce = true;
  if (animator) animator->setBool("FlyEnd", false);
  setInterfaceGroup(true, false);
}

void BlendTreeController::FlightEnded() {
  // A creature that died in the air lands with its controls already taken away.
  if (!_isDead) setInterfaceGroup(false, true);
  ApplyLandingForce = false;
  if (animator) animator->setBool("FlyEnd", true);
  IsFlying = false;
  for (const auto& wind : WindParticals)
    if (wind) wind->setActive(false);
  setWingsFlag(false);
}

// Only the body's own colliders stand on the ground: a hit volume touching a "Ground" volume
// is not the creature landing.
void BlendTreeController::onTriggerEnter(const platform::Contact& other) {
  if (other.tag == kGroundSurfaceTag && TriggerCheck::byBody(other)) {
    IsGrounded = true;
    FlightEnded();
  }
}

void BlendTreeController::onTriggerExit(const platform::Contact& other) {
  if (other.tag == kGroundSurfaceTag && IsFlying && TriggerCheck::byBody(other)) IsGrounded = false;
}

void BlendTreeController::UpdateStaminaBar() {
  if (StaminaBar) StaminaBar->fillAmount = Stamina / kStaminaBarScale;
}

void BlendTreeController::PlayFootSound() {
  if (IsGrounded && AudioManager::instance) AudioManager::instance->PlaySound("FootSteps");
}

void BlendTreeController::PlayGrassFootSound() {
  if (IsGrounded && AudioManager::instance) AudioManager::instance->PlaySound("GrassFoot");
}

void BlendTreeController::playAttackSound() {
  if (auto* emitter = gameObject().getComponent<platform::AudioSource>()) emitter->Play();
}

// The three flags hold one of three patterns; each test reads them as they stand, and a started
// routine changes them only after its wait, so one press plays one attack.
void BlendTreeController::Attack() {
  playAttackSound();
  startRoutine(ClawAttackCube());
  if (!ClawAttacked && RightAttacked && LeftAttacked) startRoutine(ClawAttack());
  if (ClawAttacked && !RightAttacked && LeftAttacked) startRoutine(RightAttack());
  if (ClawAttacked && RightAttacked && !LeftAttacked) startRoutine(LeftAttack());
}

platform::Routine BlendTreeController::ClawAttack() {
  if (animator) animator->setTrigger("ClawAttack");
  co_await platform::waitForSeconds(kComboStep);
  ClawAttacked = true;
  RightAttacked = false;
  LeftAttacked = true;
}

platform::Routine BlendTreeController::RightAttack() {
  if (animator) animator->setTrigger("RightAttack");
  co_await platform::waitForSeconds(kComboStep);
  ClawAttacked = true;
  RightAttacked = true;
  LeftAttacked = false;
}

platform::Routine BlendTreeController::LeftAttack() {
  if (animator) animator->setTrigger("LeftAttack");
  co_await platform::waitForSeconds(kComboStep);
  ClawAttacked = false;
  RightAttacked = true;
  LeftAttacked = true;
}

platform::Routine BlendTreeController::ClawAttackCube() {
  co_await platform::waitForSeconds(kClawOpens);
  setActive(EnemyDamageBox, true);
  co_await platform::waitForSeconds(kClawLive);
  setActive(EnemyDamageBox, false);
}

void BlendTreeController::FireAttack() {
  playAttackSound();
  startRoutine(AttackingCube());
  if (animator) animator->setTrigger("FireAttack");
  setActive(FireParticle, true);
  startRoutine(FireAttacking());
}

platform::Routine BlendTreeController::AttackingCube() {
  co_await platform::waitForSeconds(kFireVolumeOpens);
  setActive(EnemyFireDamageBox, true);
  co_await platform::waitForSeconds(kFireVolumeLive);
  setActive(EnemyFireDamageBox, false);
}

platform::Routine BlendTreeController::FireAttacking() {
  co_await platform::waitForSeconds(kFlamesStart);
  if (FireParticle) {
    if (auto* flames = FireParticle->getComponent<platform::ParticleSystem>()) flames->Play();
  }
  co_await platform::waitForSeconds(kFlamesLast);
  if (FireParticle) {
    if (auto* flames = FireParticle->getComponent<platform::ParticleSystem>()) flames->Stop();
  }
  co_await platform::waitForSeconds(kFireFades);
  setActive(FireParticle, false);
}

void BlendTreeController::Eat() {
  if (_isDead) return;
  GameUIManager* ui = GameUIManager::Instance.get();
  const bool feeds = !onTutorial(world());  // the tutorial has its own eating step
  // A food volume already put away (eaten, or its kill gone) holds nothing more to eat.
  platform::GameObject* food = TriggerCheck::FoodCollider.get();
  const bool hasFood = food != nullptr && food->activeInHierarchy();
  platform::Ref<platform::GameObject> kill = TriggerCheck::DeadAnimal;
  if (feeds && hasFood) {
    if (kill && LionJaw) {
      // The kill hangs from the mouth from now on: carried, no longer a body of its own that
      // would shove the creature it hangs from.
      for (auto* collider : kill->getComponentsInChildren<platform::Collider>()) collider->setEnabled(false);
      for (auto* body : kill->getComponentsInChildren<platform::Rigidbody>()) body->setEnabled(false);
      kill->setParent(LionJaw.get());
      kill->transform().setPosition(LionJaw->transform().position());
      kill->transform().setRotation(LionJaw->transform().rotation());
    }
    if (const auto* prey = food->getComponentInParent<EnemyAI>(); prey != nullptr && ui != nullptr) {
      if (ui->EatingAnimName) ui->EatingAnimName->text = prey->EnemyNameString;
      setActive(ui->EatingTxtContainer, true);
    }
  }
  if (GameManager::instance) setActive(GameManager::instance->EatButton, false);
  if (animator) animator->setTrigger("Eat");
  if (AudioManager::instance) AudioManager::instance->PlaySound("Eating");
  if (feeds && hasFood) {
    food->setActive(false);
    startRoutine(EatingCoroutine(kill));
  }
}

bool BlendTreeController::gainFoodHealth() {
  auto* health = gameObject().getComponent<Tamsu_Health>();
  if (health == nullptr || health->HitPoints >= health->MaxHitPoints) return false;
  health->HitPoints += kFoodHitPoints;
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    setActive(ui->HealthTextContainer, true);
    // The label shows the hit points actually gained.
    if (ui->HealthIncreaseText)
      ui->HealthIncreaseText->text = "Health" + ("+ " + std::to_string(static_cast<int>(kFoodHitPoints)));
  }
  return true;
}

void BlendTreeController::refreshHealthBar() {
  if (!TamsuHealthBar) return;
  if (const auto* health = gameObject().getComponent<Tamsu_Health>()) TamsuHealthBar->UpdateHealthBar(*health);
}

// `kill` is the carcass in the mouth, taken when eating began: touching another food volume
// meanwhile must not make this meal swallow that one.
platform::Routine BlendTreeController::EatingCoroutine(platform::Ref<platform::GameObject> kill) {
  co_await platform::waitForSeconds(kEatNameShown);
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui != nullptr) setActive(ui->EatingTxtContainer, false);
  gainFoodHealth();
  co_await platform::waitForSeconds(kEatSwallow);
  if (kill) world().destroy(*kill);
  co_await platform::waitForSeconds(kEatHealthShown);
  refreshHealthBar();
  ui = GameUIManager::Instance.get();
  if (ui != nullptr) setActive(ui->HealthTextContainer, false);
}

platform::Routine BlendTreeController::EatingCoroutine1() {
  if (gainFoodHealth()) platform::log::line("Maza A gaya");
  co_await platform::waitForSeconds(kSmallPreyHealthShown);
  refreshHealthBar();
  if (GameUIManager* ui = GameUIManager::Instance.get()) setActive(ui->HealthTextContainer, false);
}

void BlendTreeController::Drink() {
  if (animator) animator->setTrigger("Drink");
}

void BlendTreeController::OnDeath() { startRoutine(LionDeathCo()); }

platform::Routine BlendTreeController::LionDeathCo() {
  _isDead = true;
  if (GameUIManager::Instance) GameUIManager::Instance->ControlsOFF();
  // Killed in the air: the wings give up and the body comes down, as after the land command,
  // instead of climbing on to the slider's height with nobody at the controls.
  if (IsFlying && !ApplyLandingForce) beginLanding();
  if (animator) animator->setBool("Death", true);
  co_await platform::waitForSeconds(kDeathToEnd);
  if (modeToPlay(world()) == kFreePlayMode) {
    if (GameUIManager::Instance) GameUIManager::Instance->FreeMCompletePanel();
  } else if (GameManager::instance) {
    GameManager::instance->LevelFailed();
  }
}

void BlendTreeController::onCollisionEnter(const platform::Contact& other) {
  if (other.tag != kEnemyTag) return;
  platform::log::line("Enemyhit");
  ColliedEnenmy = other.gameObject;
  if (MainMenu::levelNumber != kTutorialLevel && modeToPlay(world()) != kFreePlayMode && LevelObjectivesChecker::Instance &&
      LevelObjectivesChecker::Instance->haspartner && LionesFollow::Instance) {
    LionesFollow::Instance->Enemyreference();
  }
}

void BlendTreeController::setWingsFlag(bool fly) {
  if (!Wings) return;
  if (auto* wings = Wings->getComponent<platform::Animator>()) wings->setBool("fly", fly);
}

void BlendTreeController::setInterfaceGroup(bool flyingSlider, bool active) {
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui == nullptr) return;
  const platform::Ref<platform::GameObject>& group = flyingSlider ? ui->FlyingSlider : ui->AttackButtons;
  if (group) group->setActive(active);
}

void BlendTreeController::Register(platform::TypeRegistry& registry) {
  registry.add<BlendTreeController>("BlendTreeController")
      .field("animator", &BlendTreeController::animator)
      .field("acceleration", &BlendTreeController::acceleration)
      .field("deceleration", &BlendTreeController::deceleration)
      .field("multiplier", &BlendTreeController::multiplier)
      .field("FireParticle", &BlendTreeController::FireParticle)
      .field("EnemyDamageBox", &BlendTreeController::EnemyDamageBox)
      .field("EnemyFireDamageBox", &BlendTreeController::EnemyFireDamageBox)
      .field("_BoxCollider", &BlendTreeController::_BoxCollider)
      .field("horizontalSpeed", &BlendTreeController::horizontalSpeed)
      .field("VerticalSpeed", &BlendTreeController::VerticalSpeed)
      .field("groundhoizontalspeed", &BlendTreeController::groundhoizontalspeed)
      .field("FlyingSlider", &BlendTreeController::FlyingSlider)
      .field("Wings", &BlendTreeController::Wings)
      .field("LionDamage", &BlendTreeController::LionDamage)
      .field("MaxStamina", &BlendTreeController::MaxStamina)
      .field("SReduceSpeed", &BlendTreeController::SReduceSpeed)
      .field("StaminaBar", &BlendTreeController::StaminaBar)
      .field("LionJaw", &BlendTreeController::LionJaw)
      .field("TamsuHealthBar", &BlendTreeController::TamsuHealthBar)
      .field("FreeLookCam", &BlendTreeController::FreeLookCam)
      .field("WindParticals", &BlendTreeController::WindParticals)
      .op("Jump", &BlendTreeController::Jump)
      .op("FlyButton", &BlendTreeController::FlyButton)
      .op("FlightEnded", &BlendTreeController::FlightEnded)
      .op("PlayFootSound", &BlendTreeController::PlayFootSound)
      .op("PlayGrassFootSound", &BlendTreeController::PlayGrassFootSound)
      .op("Attack", &BlendTreeController::Attack)
      .op("FireAttack", &BlendTreeController::FireAttack)
      .op("Eat", &BlendTreeController::Eat)
      .op("Drink", &BlendTreeController::Drink)
      .op("OnDeath", &BlendTreeController::OnDeath);
}
