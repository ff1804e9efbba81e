// The creature among animals that fight: a wolf killing a standing creature strike by strike,
// and the mate that follows the creature across the landscape, fights the enemy it is handed,
// comes home, and is the chosen creature's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "animals/Tamsu_Health.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/animation/Animator.h"
#include "platform/animation/CreatureRig.h"
#include "platform/animation/RigBlueprint.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationService.h"
#include "scenarios/WildlifeWorld.h"

namespace {

TEST(Predator, AWolfKillsAStandingCreatureInAsManyStrikesAsItsDamageTakes) {
  test::WildlifeWorld w;
  w.placeCreature(test::kOpenGround);
  auto* health = w.creature->gameObject().getComponent<Tamsu_Health>();
  ASSERT_EQ(health->HitPoints, health->MaxHitPoints);
  EnemyAI& wolf = w.animal("wolf", test::kOpenGround + glm::vec2(12, 4));
  const int expected = static_cast<int>(std::ceil(health->MaxHitPoints / static_cast<float>(wolf.DamageRate)));
  int strikes = 0;
  int hits = 0;
  bool on = false;
  float last = health->HitPoints;
  w.game.runUntil(
      [&] {
        const bool live = wolf.attackTrigger->activeSelf();
        if (live && !on) ++strikes;
        on = live;
        if (health->HitPoints < last) {
          ++hits;
          EXPECT_FLOAT_EQ(last - health->HitPoints, static_cast<float>(wolf.DamageRate));
          last = health->HitPoints;
        }
        return health->isdead;
      },
      2.5 * expected + 10);
  EXPECT_TRUE(health->isdead);
  EXPECT_EQ(hits, expected);
  EXPECT_EQ(strikes, expected) << "every strike landed, and the last one killed";
  w.game.run(0.1);
  EXPECT_TRUE(w.creature->_isDead);
}

// The east plain, where the mate levels send the creature to fetch its mate.
constexpr glm::vec2 kEastPlain{140, 120};

// A career level with the mate of the first creature beside it, its follower switched on, and a
// home volume at the far end of the walk.
struct Mate : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(w.game.loaded);
    ASSERT_TRUE(LevelObjectivesChecker::Instance);
    w.placeCreature(kEastPlain, 225);
    auto prefab = w.game.world->scenes().prefab("animals/mate");
    platform::GameObject& o =
        w.game.world->instantiate(*prefab, w.onGround(kEastPlain + glm::vec2(3, 3)), test::WildlifeWorld::yaw(225));
    mate = o.getComponent<LionesFollow>();
    ASSERT_NE(mate, nullptr);
    EXPECT_FALSE(mate->enabled()) << "off until the level switches it on";
    EXPECT_EQ(LionesFollow::Instance.get(), mate) << "published while still off";
  }
  void follow() {
    mate->setEnabled(true);
    w.game.run(0.1);
    ASSERT_TRUE(mate->ThePlayer);
    ASSERT_EQ(mate->ThePlayer->tag(), "FollowCube");
  }
  [[nodiscard]] float toFollowPoint() const {
    return glm::distance(mate->transform().position(), mate->ThePlayer->transform().position());
  }

  test::WildlifeWorld w{0, 2};
  LionesFollow* mate = nullptr;
};

TEST_F(Mate, StandsNearTheFollowPointAndStrikesTheEnemyItIsHandedEveryTwoAndAHalfSeconds) {
  follow();
  w.game.run(1.0);
  ASSERT_LT(toFollowPoint(), 10.0f);
  EXPECT_FALSE(mate->_anim->getBool("Walk"));
  EXPECT_FALSE(mate->_anim->getBool("Run"));
  EXPECT_TRUE(mate->_agent->isStopped());

  // Fifteen metres from the follow point, three from a goat the creature bumped into.
  const glm::vec3 followPoint = mate->ThePlayer->transform().position();
  const glm::vec2 spot(followPoint.x + 15, followPoint.z);
  mate->_agent->warp(w.onGround(spot));
  EnemyAI& goat = w.animal("goat", spot + glm::vec2(0, 3));
  goat.EnemyWalkSpeed = 0;
  goat.EnemyRunSpeed = 0;
  BlendTreeController::ColliedEnenmy = &goat.gameObject();
  mate->Enemyreference();
  EXPECT_EQ(mate->Enemy.get(), &goat.gameObject());
  auto* goatHealth = goat.gameObject().getComponent<Tamsu_Health>();
  const float full = goatHealth->HitPoints;
  int strikes = 0;
  bool on = false;
  w.game.run(0.1);
  w.game.runUntil(
      [&] {
        const bool live = mate->attackTrigger->activeSelf();
        if (live && !on) ++strikes;
        on = live;
        EXPECT_TRUE(mate->_agent->isStopped()) << "it stands to strike";
        return strikes == 2 && !live;
      },
      5.5);
  EXPECT_EQ(strikes, 2);
  EXPECT_EQ(mate->_currentState, LionesFollow::enemyStates::Attack);
  EXPECT_TRUE(mate->_agent->isStopped());
  EXPECT_EQ(LionesFollow::CurrentPlayerDamage, mate->DamageRate);
  EXPECT_LT(goatHealth->HitPoints, full) << "its volume deals the creature's damage";
}

// Level 8 as it is played: the mate joins on the east plain and follows the creature the 200 m
// home across the meadows (the creature walks the navigation mesh's way, round the trees); the
// creature walks into the level's home volume and stops there, and the mate comes in after it.
TEST(MateLevel, TheMateFollowsTheCreatureHomeAndWalksInWhereItStands) {
  test::WildlifeWorld w{0, 8};
  LevelObjectivesChecker* level = LevelObjectivesChecker::Instance.get();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->Mate && level->SecondTrigger);
  auto* mate = level->Mate->getComponent<LionesFollow>();
  ASSERT_NE(mate, nullptr);
  w.placeCreature(kEastPlain, 225);
  ASSERT_LT(w.game.runUntil([&] { return mate->enabled(); }, 4), 4) << "the mate joins at the east plain";
  w.game.run(0.5);
  ASSERT_TRUE(mate->ThePlayer);

  const glm::vec3 home = level->SecondTrigger->transform().position();
  const glm::vec2 homeSpot(home.x, home.z);
  const std::vector<glm::vec3> way =
      w.game.world->service<platform::NavigationService>()->findPath(w.creaturePosition(), w.onGround(homeSpot));
  ASSERT_GE(way.size(), 2u);
  size_t next = 1;
  auto& input = w.game.input->scripted();
  float farthest = 0;
  const double walked = w.game.runUntil(
      [&] {
        const glm::vec3 p = w.creaturePosition();
        const bool last = next + 1 == way.size();
        glm::vec2 to(way[next].x - p.x, way[next].z - p.z);
        if (!last && glm::length(to) < 1.5f) ++next;
        to = glm::vec2(way[next].x - p.x, way[next].z - p.z);
        // Steer by the heading error, walking.
        const glm::vec3 f = w.creature->transform().forward();
        const float error = std::remainder(glm::degrees(std::atan2(to.x, -to.y) - std::atan2(f.x, -f.z)), 360.0f);
        input.holdAxis("Horizontal", std::clamp(error / 25.0f, -1.0f, 1.0f));
        input.holdAxis("Vertical", 0.55f);
        farthest = std::max(farthest, glm::distance(mate->transform().position(), mate->ThePlayer->transform().position()));
        return last && glm::length(to) < 1.0f;
      },
      150);
  input.releaseAxes();
  const glm::vec3 stood = w.creaturePosition();
  ASSERT_LT(glm::length(homeSpot - glm::vec2(stood.x, stood.z)), 1.5f) << "the creature reached home";
  EXPECT_GT(walked, 40) << "a walk across the landscape";
  EXPECT_LT(farthest, 30.0f) << "it ran back whenever it fell behind";
  EXPECT_FALSE(level->MateIsHome) << "it came in ahead of the mate";
  EXPECT_LT(w.game.runUntil([&] { return level->MateIsHome; }, 15), 15)
      << "the mate stands " << test::WildlifeWorld::flatDistance(mate->transform().position(), home) << " m from home";
  EXPECT_LT(test::WildlifeWorld::flatDistance(w.creaturePosition(), stood), 0.5f) << "the creature never moved";
  w.game.run(2);
  EXPECT_EQ(glm::length(mate->_agent->velocity()), 0.0f) << "home, it stands";
}

// Each creature fetches its own kin: the level's one companion takes the chosen creature's rig
// and voice.
struct Kin {
  int level;
  int creature;
  const char* rig;
  const char* voice;
};

class CompanionOfEveryCreature : public ::testing::TestWithParam<Kin> {};

TEST_P(CompanionOfEveryCreature, IsTheChosenCreaturesOwn) {
  const Kin kin = GetParam();
  test::GameSceneWorld game(0, kin.level, kin.creature);
  ASSERT_TRUE(game.loaded);
  game.run(0.2);
  LevelObjectivesChecker* level = LevelObjectivesChecker::Instance.get();
  ASSERT_NE(level, nullptr);
  const platform::Ref<platform::GameObject>& companion = level->Mate ? level->Mate : level->CuB;
  ASSERT_TRUE(companion);
  auto* rig = companion->getComponent<platform::CreatureRig>();
  ASSERT_TRUE(rig != nullptr && rig->rig);
  EXPECT_EQ(rig->rig->name, kin.rig);
  EXPECT_GT(rig->boneCount(), 0u) << "built from that rig";
  EXPECT_NE(rig->bone("Pelvis"), nullptr);
  auto* voice = companion->getComponent<platform::AudioSource>();
  ASSERT_TRUE(voice != nullptr && voice->clip);
  EXPECT_EQ(voice->clip->name(), kin.voice);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompanionOfEveryCreature,
                         ::testing::Values(Kin{8, 0, "emberback_mate", "CreatureRoar1"},
                                           Kin{16, 2, "thornhide_mate", "CreatureRoar3"},
                                           Kin{11, 1, "frostfang_cub", "CreatureRoar2"},
                                           Kin{18, 3, "duskwing_cub", "CreatureRoar4"}));

}  // namespace
