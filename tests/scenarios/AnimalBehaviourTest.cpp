// Prey and wild animals on the real game scene, each made by the test at a chosen distance from
// the creature: fleeing and freezing by distance with their 6-second timings, the chase and its
// stop band, the strike's window, wandering beyond the follow range, and death: counted once,
// the kill message, the carcass, the level's named target.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/TriggerCheck.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MiniMapItem.h"
#include "platform/ui/Widgets.h"
#include "scenarios/WildlifeWorld.h"
#include "ui/GameUIManager.h"

namespace {

using State = EnemyAI::enemyStates;

constexpr double kStep = 0.02;  // one physics step, seconds

struct Animals : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(w.game.loaded);
    ASSERT_NE(w.creature, nullptr);
    w.placeCreature(test::kOpenGround);
    w.game.run(1.5);  // the cameras, and the ears on the main one, catch up with the creature
  }
  // Game seconds since the test began its clock.
  [[nodiscard]] double now() const { return w.game.world->time().time - t0; }
  void startClock() { t0 = w.game.world->time().time; }
  // Runs frames until the animal's first physics step has decided its state, and starts the
  // clock there.
  void firstDecision(const EnemyAI& ai) {
    while (ai.Distance == 0) w.game.world->runFrame(test::kFrame);
    startClock();
  }
  // Runs a frame at a time until done() or `limit` game seconds; each frame calls each().
  template <class Done, class Each>
  bool runUntil(Done done, double limit, Each each) {
    const double end = now() + limit;
    while (!done() && now() < end) {
      w.game.world->runFrame(test::kFrame);
      each();
    }
    return done();
  }
  void run(double seconds) {
    runUntil([] { return false; }, seconds, [] {});
  }
  static platform::GameObject& volumeOf(const EnemyAI& ai) { return *ai.attackTrigger; }

  test::WildlifeWorld w;
  double t0 = 0;
};

// ---------------------------------------------------------------- prey

TEST_F(Animals, PreyBetweenItsRangesFleesAtOnceAndAgainSixSecondsAfterEachFleeBegan) {
  EnemyAI& goat = w.animal("goat", test::kOpenGround + glm::vec2(8, 0));
  ASSERT_GT(8.0f, goat.AttackRange);
  ASSERT_LT(8.0f, goat.FollowRange);
  goat.EnemyRunSpeed = 0;  // it flees on the spot, so the player stays in range
  const glm::vec3 from = goat.transform().position();
  const auto* voice = goat.gameObject().getComponent<platform::AudioSource>();
  firstDecision(goat);
  std::vector<double> flees{0.0};
  EXPECT_TRUE(goat.Scaring);
  EXPECT_TRUE(voice->isPlaying()) << "it calls as the flee begins";
  bool was = true;
  runUntil([] { return false; }, 12.5, [&] {
    if (goat.Scaring && !was) {
      flees.push_back(now());
      EXPECT_TRUE(voice->isPlaying()) << "it calls as each flee begins";
    }
    was = goat.Scaring;
  });
  // Each flee runs six seconds; the next begins at the first physics step after it ends.
  ASSERT_EQ(flees.size(), 3u);
  EXPECT_NEAR(flees[1], 6.0, 0.1);
  EXPECT_NEAR(flees[2], 12.0, 0.1);
  EXPECT_EQ(goat._currentState, State::Scare);
  const glm::vec3 target = goat._agent->destination() - from;
  EXPECT_LE(std::abs(target.x), 50.0f);
  EXPECT_LE(std::abs(target.z), 50.0f);
  EXPECT_TRUE(goat._anim->getBool("Run"));
}

TEST_F(Animals, PreyWithinAttackRangeFreezesSixSecondsThenFleesAndMayFreezeAgainThreeSecondsLater) {
  EnemyAI& goat = w.animal("goat", test::kOpenGround + glm::vec2(2, 0));
  ASSERT_LT(2.0f, goat.AttackRange);
  goat.EnemyRunSpeed = 0;
  firstDecision(goat);
  struct Span {
    State state;
    double begin;
  };
  std::vector<Span> spans;
  runUntil([] { return false; }, 10.0, [&] {
    if (spans.empty() || spans.back().state != goat._currentState) spans.push_back({goat._currentState, now()});
    if (goat._currentState == State::Scare2) {
      EXPECT_TRUE(goat._agent->isStopped());
      EXPECT_EQ(goat._agent->velocity(), glm::vec3(0.0f));
      EXPECT_FALSE(goat._anim->getBool("Walk"));
      EXPECT_FALSE(goat._anim->getBool("Run"));
    }
  });
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].state, State::Scare2);
  EXPECT_EQ(spans[1].state, State::Scare) << "after six seconds frozen it flees";
  EXPECT_NEAR(spans[1].begin, 6.0, 0.1);
  EXPECT_EQ(spans[2].state, State::Scare2) << "three seconds into that flee it may freeze again";
  EXPECT_NEAR(spans[2].begin, 9.0, 0.1);
}

// ---------------------------------------------------------------- wild animals

TEST_F(Animals, AWildAnimalChasesStandsTurnsToThePlayerAndStrikesInItsWindow) {
  EnemyAI& wolf = w.animal("wolf", test::kOpenGround + glm::vec2(15, 0));
  wolf.transform().setRotation(test::WildlifeWorld::yaw(0));  // facing away, sideways to the creature
  ASSERT_LT(15.0f, wolf.FollowRange);
  firstDecision(wolf);
  // It runs at the player until it is close, then stands and begins a strike.
  ASSERT_TRUE(runUntil([&] { return wolf.isAttacking; }, 10.0, [&] {
    if (wolf.Distance > wolf.AttackRange) {
      EXPECT_TRUE(wolf._anim->getBool("Run"));
      EXPECT_FALSE(wolf._agent->isStopped());
    }
  })) << "never came near; " << wolf.Distance << " m away";
  const double attackFrom = now();
  EXPECT_LE(wolf.Distance, wolf.AttackRange);
  EXPECT_TRUE(wolf._agent->isStopped());
  EXPECT_EQ(EnemyAI::CurrentPlayerDamage, wolf.DamageRate);

  std::vector<std::pair<double, double>> windows;  // attack volume on, off; seconds after the strike began
  bool on = false;
  runUntil([] { return false; }, 5.2, [&] {
    const bool live = volumeOf(wolf).activeSelf();
    if (live && !on) windows.push_back({now() - attackFrom, -1});
    if (!live && on) windows.back().second = now() - attackFrom;
    on = live;
    EXPECT_TRUE(wolf._agent->isStopped());
  });
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_NEAR(windows[0].first, 2.0, 0.05);
  EXPECT_NEAR(windows[0].second, 2.5, 0.05);
  EXPECT_NEAR(windows[1].first, 4.5, 0.05);
  EXPECT_NEAR(windows[1].second, 5.0, 0.05);
  const glm::vec3 to = glm::normalize(w.creaturePosition() - wolf.transform().position());
  EXPECT_GT(glm::dot(glm::normalize(glm::vec3(to.x, 0, to.z)), wolf.transform().forward()), 0.95f) << "faces the player";
}

TEST_F(Animals, AChasingWildAnimalHoldsItsDestinationInsideItsStopBand) {
  EnemyAI& wolf = w.animal("wolf", test::kOpenGround + glm::vec2(18, 0));
  wolf.StopDistance = 8;
  wolf.offsetDist = 3;  // band 5 to 11 m
  firstDecision(wolf);
  glm::vec3 held{0.0f};
  bool inBand = false;
  runUntil([] { return false; }, 8.0, [&] {
    const float d = wolf.Distance;
    ASSERT_NE(wolf._currentState, State::Attack);
    if (d >= 5.2f && d <= 10.8f) {
      if (inBand) {
        EXPECT_EQ(wolf._agent->destination(), held) << "re-aimed inside the band at " << d << " m";
      }
      held = wolf._agent->destination();
      inBand = true;
    }
  });
  EXPECT_TRUE(inBand);
  EXPECT_NEAR(wolf.Distance, 8.0f, 3.0f) << "it stays off at about its stop distance";
}

TEST_F(Animals, BeyondFollowRangeAnimalsWanderToARandomTargetKeptNinetySeconds) {
  EnemyAI& goat = w.animal("goat", test::kOpenGround + glm::vec2(0, -80));
  EnemyAI& wolf = w.animal("wolf", test::kOpenGround + glm::vec2(80, 0));
  firstDecision(goat);
  for (EnemyAI* ai : {&goat, &wolf}) {
    EXPECT_EQ(ai->_currentState, State::Idle);
    EXPECT_TRUE(ai->isIdle);
    EXPECT_LE(std::abs(ai->RandomPos.x), 50.0f);
    EXPECT_LE(std::abs(ai->RandomPos.z), 50.0f);
    EXPECT_EQ(ai->RandomPos.y, 0.0f);
    EXPECT_EQ(ai->_agent->destination(), ai->CurrentPosOfEnemy);
  }
  const glm::vec3 goatTarget = goat.CurrentPosOfEnemy;
  const glm::vec3 wolfTarget = wolf.CurrentPosOfEnemy;
  run(89.8);
  EXPECT_EQ(goat.CurrentPosOfEnemy, goatTarget);
  EXPECT_EQ(wolf.CurrentPosOfEnemy, wolfTarget);
  EXPECT_LT(test::WildlifeWorld::flatDistance(goat.transform().position(), goatTarget), 3.0f) << "walked there";
  run(0.4);
  EXPECT_NE(goat.CurrentPosOfEnemy, goatTarget) << "a new target after 90 s";
  EXPECT_NE(wolf.CurrentPosOfEnemy, wolfTarget);
}

// ---------------------------------------------------------------- death

TEST_F(Animals, ADeathCountsOnceShowsTheKillMessageAndLeavesACarcassToEat) {
  EnemyAI& goat = w.animal("goat", test::kOpenGround + glm::vec2(30, 0));
  EnemyAI& deer = w.animal("deer", test::kOpenGround + glm::vec2(-30, 0));
  run(0.1);
  GameUIManager& ui = *GameUIManager::Instance;
  const int before = GameManager::EnemyKilled;
  auto* health = goat.gameObject().getComponent<Tamsu_Health>();
  startClock();
  health->ApplyDamage(1000, nullptr);
  health->ApplyDamage(1000, nullptr);  // a body already dead takes no further death
  EXPECT_EQ(GameManager::EnemyKilled, before + 1);
  EXPECT_TRUE(goat.Dead);
  EXPECT_FALSE(goat.enabled());
  EXPECT_EQ(goat._currentState, State::Die);
  EXPECT_FALSE(goat._agent->enabled());
  const auto* goatBody = goat.gameObject().getComponent<platform::CapsuleCollider>();
  ASSERT_NE(goatBody, nullptr);
  EXPECT_FALSE(goatBody->enabled());
  EXPECT_TRUE(goat.gameObject().findChild("Food")->activeSelf()) << "the carcass can be eaten";
  EXPECT_TRUE(ui.killTextContainer->activeSelf());
  EXPECT_EQ(ui.KillText->text, "Kill+ 1");
  run(1.0);
  EXPECT_EQ(goat.gameObject().getComponent<platform::MiniMapItem>(), nullptr) << "its marker is gone";
  deer.gameObject().getComponent<Tamsu_Health>()->ApplyDamage(1000, nullptr);
  EXPECT_EQ(GameManager::EnemyKilled, before + 2);
  run(0.4);
  EXPECT_TRUE(ui.killTextContainer->activeSelf());
  run(0.15);
  EXPECT_FALSE(ui.killTextContainer->activeSelf()) << "the first death's routine hides it 1.5 s after that death";

  // The creature walks onto the carcass: the eat button offers it.
  w.placeCreature(glm::vec2(goat.transform().position().x, goat.transform().position().z) + glm::vec2(0, 1.5f));
  run(0.2);
  EXPECT_EQ(TriggerCheck::DeadAnimal.get(), &goat.gameObject());
  EXPECT_TRUE(GameManager::instance->EatButton->activeSelf());
}

TEST(AnimalDeathInCareer, TheNamedTargetSetsObj0BeforeTheKillCheckAndOtherDeathsOnlyCount) {
  struct Case {
    const char* what;
    std::vector<const char*> deaths;  // kinds, in the order they die ("wolf" is the named one)
    std::vector<bool> obj0;           // Obj0 after each death
    std::vector<bool> obj1;           // Obj1 (the kill task) after each death
  };
  const Case cases[] = {
      {"another first, then the named one", {"goat", "wolf"}, {false, true}, {false, true}},
      {"the named one before the count", {"wolf", "goat"}, {true, true}, {false, true}},
      {"never the named one", {"goat", "deer", "boar"}, {false, false, false}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WildlifeWorld w(0, 2);
    ASSERT_TRUE(LevelObjectivesChecker::Instance);
    LevelObjectivesChecker& checker = *LevelObjectivesChecker::Instance;
    checker.EnemiesToKill = 2;
    checker.EnemyNameTokill = "Alpha Wolf";
    checker.FirstTrigger = {};
    checker.SecondTrigger = {};
    w.placeCreature(test::kOpenGround);
    int offset = 0;
    for (size_t i = 0; i < c.deaths.size(); ++i) {
      EnemyAI& ai = w.animal(c.deaths[i], test::kOpenGround + glm::vec2(40.0f, static_cast<float>(offset += 6)));
      if (std::string(c.deaths[i]) == "wolf") ai.EnemyNameString = "Alpha Wolf";
      w.game.run(0.1);
      ai.gameObject().getComponent<Tamsu_Health>()->ApplyDamage(1000, nullptr);
      EXPECT_EQ(GameManager::EnemyKilled, static_cast<int>(i) + 1);
      EXPECT_EQ(checker.Obj0, c.obj0[i]) << "after death " << i;
      EXPECT_EQ(checker.Obj1, c.obj1[i]) << "after death " << i;
    }
  }
}

}  // namespace
