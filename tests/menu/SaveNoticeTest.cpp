// The save store's notice on screen: shown once, over every scene, then forgotten.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "menu/SaveNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/UiComponents.h"
#include "support/TempContent.h"
#include "support/TempDir.h"

namespace {

// Runs the notice against a real key-value store, once with a data folder that cannot be created
// and once with a usable one. The store holds the pending notice, SaveNotice puts it on screen
// during a frame, and running out of time or Dismiss clears both the text and the store's copy.
constexpr double kFrame = 1.0 / 60;

struct NoticeWorld {
  explicit NoticeWorld(const std::filesystem::path& dataDir)
      : world(std::make_unique<platform::World>(platform::WorldConfig{{}, dataDir})),
        store(world->addService<platform::KeyValueStore>(dataDir)) {
    platform::registerUiComponents(world->registry());
    SaveNotice::Register(world->registry());
  }
  // Declared before the store because members are built in this order and the store reference
  // comes from this world. The world owns the service, so the reference is valid only as long as
  // the world lives.
  std::unique_ptr<platform::World> world;
  platform::KeyValueStore& store;
};

TEST(SaveNotice, SaysOnceOnScreenThatProgressCannotBeSavedAndWhy) {
  test::TempDir dir;
  const auto file = dir.write("plain-file", "x");
  NoticeWorld run(file / "emberwing");  // a data folder below a plain file: it cannot be made
  SaveNotice& notice = SaveNotice::install(*run.world);
  run.world->runFrame(kFrame);
  EXPECT_NE(notice.shownText().find("Progress cannot be saved"), std::string::npos) << notice.shownText();
  EXPECT_NE(notice.shownText().find((file / "emberwing").string()), std::string::npos) << notice.shownText();

  // A scene load keeps the banner up.
  test::TempContent content;
  run.world->scenes().loadSceneFile(content.write("scenes/next.scene.json", R"({"name":"next","objects":[{"name":"A"}]})"));
  run.world->runFrame(kFrame);
  EXPECT_FALSE(notice.shownText().empty());

  // The full showing time comes on top of the two frames already run, so the limit is passed even
  // with small rounding errors in the frame sum.
  run.world->runFor(SaveNotice::kShowSeconds, kFrame);
  EXPECT_TRUE(notice.shownText().empty()) << "taken down after its time";
  EXPECT_FALSE(run.store.pendingNotice()) << "and forgotten: shown once";
  // Another second of frames would bring the banner back if the store still held the notice.
  run.world->runFor(1, kFrame);
  EXPECT_TRUE(notice.shownText().empty());
}

TEST(SaveNotice, ATapTakesItDownAndAHealthySaveShowsNothing) {
  test::TempDir bad;
  NoticeWorld broken(bad.write("plain-file", "x") / "emberwing");
  SaveNotice& shown = SaveNotice::install(*broken.world);
  broken.world->runFrame(kFrame);
  ASSERT_FALSE(shown.shownText().empty());
  // Called after a single frame, so the timer cannot be what removes the text.
  shown.Dismiss();
  EXPECT_TRUE(shown.shownText().empty());
  EXPECT_FALSE(broken.store.pendingNotice());

  test::TempDir good;
  NoticeWorld healthy(good.path());
  SaveNotice& quiet = SaveNotice::install(*healthy.world);
  healthy.world->runFor(1, kFrame);
  EXPECT_TRUE(quiet.shownText().empty());
}

}  // namespace
