#pragma once
// The creature the player steers. One per selectable creature in the game scene, all switched
// off; the game manager switches on the chosen one, which publishes itself in Instance.
//
// Every physics step it reads the three control axes ("Mouse X" swipe, "Horizontal" and
// "Vertical" joystick), turns the creature (degrees per step), walks it with the physics body,
// spends and regains stamina for running, and feeds the gait blend ("vertical", "horizontal").
// The fly button takes off (box collider off, flight camera, height slider) or commands a
// landing (box collider back, ground camera, a downward force until a "Ground" volume is met).
// While airborne the body climbs to the flight-height slider's value and glides forward.
//
// Combat: the claw button plays the next step of a three-step combo (claw, right, left) and
// opens the claw hit volume from 0.6 s to 0.9 s after the press; the fire button breathes fire
// from 0.5 s to 1.5 s and opens the fire hit volume from 1 s to 1.5 s. The hit volumes deal
// CurrentLionDamage to the animals they touch. Eating a kill heals 50 hit points; at zero hit
// points the creature dies and the level ends (career: failed; free mode: the result panel).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Animator;
class Rigidbody;
class BoxCollider;
class Slider;
class Image;
}  // namespace platform

class Tamsu_HealthBar;

class BlendTreeController : public platform::Behaviour {
 public:
  static inline platform::Ref<BlendTreeController> Instance;  // the single active creature
  platform::Ref<platform::Animator> animator;  // the creature's state machine
  float VelocityZ = 0;     // forward axis this step; the clamped blend value while exhausted
  float VelocityX = 0;     // sideways axis this step
  float CamX = 0;          // camera swipe axis this step
  float acceleration = 0.5f;  // tuning value, unused by the control
  float deceleration = 2;     // tuning value, unused by the control
  float RotateSpeed = 0;   // turn of this step, degrees per physics step (never negative)
  int VelocityHash = 0;    // identifier of the animation parameter "Velocity"
  bool ClawAttacked = false;  // attack-combo state
  bool RightAttacked = true;  // attack-combo state
  bool LeftAttacked = true;   // attack-combo state
  platform::Ref<platform::Rigidbody> _rb;  // the creature's physics body
  float multiplier = 0;    // tuning value, unused by the control
  platform::Ref<platform::GameObject> FireParticle;        // fire-breath effect
  platform::Ref<platform::GameObject> EnemyDamageBox;      // claw hit volume
  platform::Ref<platform::GameObject> EnemyFireDamageBox;  // fire hit volume
  platform::Ref<platform::BoxCollider> _BoxCollider;       // off in flight, on at the land command
  bool IsFlying = false;   // airborne: set at take-off, cleared by FlightEnded
  bool IsGrounded = false; // touching a "Ground" volume
  float horizontalSpeed = 0;      // forward speed factor of flight steering, m/s at full stick
  float VerticalSpeed = 0;        // climb speed factor
  float groundhoizontalspeed = 0; // walking speed factor, m/s at full stick
  platform::Ref<platform::Slider> FlyingSlider;  // its value is the target flight height (world y)
  bool Left = false;       // joystick turn to the left this step
  bool Right = false;      // joystick turn to the right this step
  bool Left1 = false;      // camera swipe to the left this step
  bool Right1 = false;     // camera swipe to the right this step
  platform::Ref<Tamsu_HealthBar> TamsuHealthBar;  // the creature's own bar, refreshed after eating
  platform::Ref<platform::GameObject> Wings;  // the wings, with their own state machine ("fly")
  int LionDamage = 0;                   // damage of one hit
  static inline int CurrentLionDamage = 0;  // LionDamage, published before the first frame
  float Stamina = 0;       // current stamina
  float MaxStamina = 0;    // stamina ceiling
  float SReduceSpeed = 0;  // stamina spent per second while running
  bool useStamina = false; // running (spending stamina)
  bool CanRun = true;      // false while exhausted
  platform::Ref<platform::Image> StaminaBar;  // the HUD's stamina bar
  bool ApplyLandingForce = false;  // descending after the land command
  platform::Ref<platform::GameObject> LionJaw;  // mouth anchor for carried prey
  platform::Ref<platform::GameObject> FreeLookCam;  // free-look rig, unused by the control
  static inline platform::Ref<platform::GameObject> ColliedEnenmy;  // last "Enemy" bumped into
  std::vector<platform::Ref<platform::GameObject>> WindParticals;  // wind effects while flying
  bool _isDead = false;    // set by the death sequence

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(const platform::Contact& other) override;
  void onTriggerExit(const platform::Contact& other) override;
  void onCollisionEnter(const platform::Contact& other) override;

  void Jump();
  void FlyButton();
  void FlyingActive();
  void FlightEnded();
  void UpdateStaminaBar();
  void PlayFootSound();
  void PlayGrassFootSound();

  // The attacks, eating and drinking that the HUD's buttons call.
  void Attack();
  void FireAttack();
  void Eat();
  void Drink();
  // Bound in the scene to the death event of the creature's own health.
  void OnDeath();
  // The health gain after swallowing small prey.
  platform::Routine EatingCoroutine1();

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine FlyingWaitCo();
  platform::Routine ClawAttack();
  platform::Routine RightAttack();
  platform::Routine LeftAttack();
  platform::Routine ClawAttackCube();
  platform::Routine AttackingCube();
  platform::Routine FireAttacking();
  platform::Routine EatingCoroutine(platform::Ref<platform::GameObject> kill);
  platform::Routine LionDeathCo();
  // The land command's half of the fly button: the body box back, the landing force on.
  void beginLanding();
  // Plays the creature's own sound emitter from the start.
  void playAttackSound();
  // Adds the food's hit points when below full, showing the label; true when it healed.
  bool gainFoodHealth();
  void refreshHealthBar();
  void setWingsFlag(bool fly);
  void setInterfaceGroup(bool flyingSlider, bool active);
  void turn(float degrees);
};
