// Presses reach the topmost widget that takes them, the touch controls feed the axes, and the
// canvas keeps its layout at other window sizes. Runs on the test canvas scene, headless.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Widgets.h"
#include "support/UiFixture.h"

using namespace platform;
using test::Calls;

TEST(UiPress, ATapCallsTheButtonsBoundOperationsInOrder) {
  test::UiWorld t;
  ASSERT_TRUE(t.loaded);
  t.input->scripted().tap(t.centre("Canvas/PlayButton"));
  t.frame();
  EXPECT_EQ(Calls::journal, (std::vector<std::string>{"first", "second"}));
}

TEST(UiPress, ALabelOnAButtonPassesThePressToTheButton) {
  test::UiWorld t;
  // The label child covers the whole button and is drawn over it.
  EXPECT_EQ(t.ui->handlerAt(t.centre("Canvas/PlayButton/Label")), &t.component<Button>("Canvas/PlayButton"));
}

TEST(UiPress, ARefusedButtonIgnoresPressesAndSwallowsThem) {
  test::UiWorld t;
  const glm::vec2 at = t.centre("Canvas/LockedButton");
  t.input->scripted().fingerDown(1, at);
  t.frame();
  t.input->scripted().fingerMove(1, at + glm::vec2(200, 0));
  t.frame();
  t.input->scripted().fingerUp(1, at + glm::vec2(200, 0));
  t.frame();
  EXPECT_TRUE(Calls::journal.empty());
  EXPECT_FLOAT_EQ(t.input->getAxis("Mouse X"), 0) << "the swipe area behind it saw nothing";
  // Let in again, the same tap goes through.
  t.component<Button>("Canvas/LockedButton").interactable = true;
  t.input->scripted().tap(at);
  t.frame();
  EXPECT_EQ(Calls::journal, std::vector<std::string>{"locked"});
}

TEST(UiPress, TheTopmostObjectTakesThePressAndAPanelOverButtonsBlocksThem) {
  test::UiWorld t;
  t.object("Canvas/Cover").setActive(true);
  t.frame();
  EXPECT_EQ(t.ui->handlerAt(t.centre("Canvas/PlayButton")), nullptr);
  t.input->scripted().tap(t.centre("Canvas/PlayButton"));
  t.frame();
  EXPECT_TRUE(Calls::journal.empty());
  t.object("Canvas/Cover").setActive(false);
  t.input->scripted().tap(t.centre("Canvas/PlayButton"));
  t.frame();
  EXPECT_EQ(Calls::journal.size(), 2u);
}

// The D-pad's focus holds only while a finger could press its button: a panel over it, or the
// button refusing presses, lets it go (the focus is tested every frame, without a D-pad press),
// and "a" then presses nothing.
TEST(UiPadNavigation, TheFocusLetsGoOfAButtonCoveredOrRefusing) {
  test::UiWorld t;
  t.component<Canvas>("Canvas").padNavigation = true;
  const auto pad = [&t](PadButton button) {
    t.input->scripted().padButtonDown(button);
    t.frame();
    t.input->scripted().padButtonUp(button);
    t.frame();
  };
  Button& play = t.component<Button>("Canvas/PlayButton");
  pad(PadButton::DpadDown);
  ASSERT_EQ(t.ui->padFocus(), &play) << "the first press focuses the one button a finger could press";
  t.object("Canvas/Cover").setActive(true);
  t.frame();
  EXPECT_EQ(t.ui->padFocus(), nullptr) << "a panel covers it";
  pad(PadButton::A);
  EXPECT_TRUE(Calls::journal.empty());
  t.object("Canvas/Cover").setActive(false);
  t.frame();
  EXPECT_EQ(t.ui->padFocus(), nullptr) << "uncovered, it waits for the next D-pad press";
  pad(PadButton::DpadDown);
  pad(PadButton::A);
  EXPECT_EQ(Calls::journal.size(), 2u) << "\"a\" presses the focused button";
  play.interactable = false;
  t.frame();
  EXPECT_EQ(t.ui->padFocus(), nullptr) << "it refuses presses";
}

TEST(UiPress, AButtonIsPressedOnlyWhenReleasedOverIt) {
  test::UiWorld t;
  auto* button = &t.component<Button>("Canvas/PlayButton");
  const glm::vec2 at = t.centre("Canvas/PlayButton");
  t.input->scripted().fingerDown(1, at);
  t.frame();
  EXPECT_TRUE(button->held);
  t.input->scripted().fingerMove(1, at + glm::vec2(0, 400));
  t.frame();
  EXPECT_FALSE(button->held);
  t.input->scripted().fingerUp(1, at + glm::vec2(0, 400));
  t.frame();
  EXPECT_TRUE(Calls::journal.empty());
}

TEST(UiPress, TheButtonsShortcutKeyPressesIt) {
  test::UiWorld t;
  t.input->scripted().keyDown(Key::J);
  t.frame();
  t.input->scripted().keyUp(Key::J);
  t.frame();
  EXPECT_EQ(Calls::journal, (std::vector<std::string>{"first", "second"}));
}

TEST(UiSlider, ADragSetsTheValueAndTheBoundCallGetsIt) {
  test::UiWorld t;
  auto* slider = &t.component<Slider>("Canvas/Volume");
  const UiRect r = t.screen("Canvas/Volume");
  t.input->scripted().fingerDown(1, {r.min.x + r.size.x * 0.75f, r.center().y});
  t.frame();
  EXPECT_FLOAT_EQ(slider->value, -20);
  t.input->scripted().fingerMove(1, {r.min.x - 100, r.center().y});  // past the end: clamped
  t.frame();
  t.input->scripted().fingerUp(1, {r.min.x - 100, r.center().y});
  t.frame();
  EXPECT_FLOAT_EQ(slider->value, -80);
  EXPECT_EQ(Calls::journal, (std::vector<std::string>{"volume -20", "volume -80"}));
  slider->setValueWithoutNotify(-10);
  EXPECT_EQ(Calls::journal.size(), 2u);
}

TEST(UiTextInput, KeepsToItsLimitInCharactersNotBytesAndDropsMalformedBytes) {
  World world;
  auto& field = world.createObject("F").addComponent<InputField>();
  field.characterLimit = 4;
  std::vector<std::string> changes;
  field.onValueChanged.addListener([&] { changes.push_back(field.text); });
  field.setText("Ærø");                       // 3 characters, 5 bytes
  EXPECT_EQ(field.text, "Ærø");
  field.setText("Ærøskøbing");
  EXPECT_EQ(field.text, "Ærøs");
  field.setText("日本語テキスト");
  EXPECT_EQ(field.text, "日本語テ");
  field.setText(std::string("ab\xC3") + "\x80\xFF" + "c\xE2\x82");  // "abÀ", a stray byte, "c", a cut-off €
  EXPECT_EQ(field.text, "abÀc");
  field.setText("abÀc");
  EXPECT_EQ(changes.size(), 4u) << "no change, no event";
  EXPECT_EQ(utf8Length("añ€😀"), 4u);
}

TEST(UiTextInput, APressFocusesTheFieldAndAPressElsewhereEndsTheEdit) {
  test::UiWorld t;
  auto* field = &t.component<InputField>("Canvas/Name");
  t.input->scripted().tap(t.centre("Canvas/Name"));
  t.frame();
  EXPECT_TRUE(field->focused);
  EXPECT_EQ(t.ui->focusedField(), field);
  t.input->scripted().tap({5, 5});
  t.frame();
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(Calls::journal, std::vector<std::string>{"edited"});
  // Focused again, then its panel switched off: the edit ends with it.
  t.input->scripted().tap(t.centre("Canvas/Name"));
  t.frame();
  t.object("Canvas/Name").setActive(false);
  t.frame();
  EXPECT_EQ(t.ui->focusedField(), nullptr);
  EXPECT_EQ(Calls::journal, (std::vector<std::string>{"edited", "edited"}));
}

TEST(TouchControls, ADragOnTheJoystickGivesHorizontalAndVertical) {
  test::UiWorld t;
  const glm::vec2 c = t.centre("Canvas/Joystick");
  const float half = t.screen("Canvas/Joystick").size.x * 0.5f;
  t.input->scripted().fingerDown(3, c);
  t.frame();
  t.input->scripted().fingerMove(3, c + glm::vec2(half * 0.5f, -half * 0.5f));  // right and up
  t.frame();
  EXPECT_NEAR(t.input->getAxis("Horizontal"), 0.5f, 1e-4);
  EXPECT_NEAR(t.input->getAxis("Vertical"), 0.5f, 1e-4);
  t.input->scripted().fingerMove(3, c + glm::vec2(0, half * 3));  // far down: held to the rim
  t.frame();
  EXPECT_NEAR(t.input->getAxis("Vertical"), -1, 1e-4);
  EXPECT_NEAR(t.input->getAxis("Horizontal"), 0, 1e-4);
  EXPECT_FLOAT_EQ(t.input->getAxis("Mouse X"), 0) << "the joystick's finger is not a swipe";
  t.input->scripted().fingerUp(3, c);
  t.frame();
  EXPECT_FLOAT_EQ(t.input->getAxis("Vertical"), 0);
}

TEST(TouchControls, SwitchingTheJoystickOffCentresIt) {
  test::UiWorld t;
  const glm::vec2 c = t.centre("Canvas/Joystick");
  t.input->scripted().fingerDown(3, c);
  t.input->scripted().fingerMove(3, c + glm::vec2(100, 0));
  t.frame();
  EXPECT_GT(t.input->getAxis("Horizontal"), 0);
  t.object("Canvas/Joystick").setActive(false);
  EXPECT_FLOAT_EQ(t.input->getAxis("Horizontal"), 0);
}

namespace {
// The look axes as a physics step reads them (the creature turns by "Mouse X" each step).
class LookSteps : public Component {
 public:
  std::vector<glm::vec2> steps;
  void fixedUpdate() override {
    const auto* input = world().service<InputService>();
    steps.emplace_back(input->getAxis("Mouse X"), input->getAxis("Mouse Y"));
  }
  [[nodiscard]] glm::vec2 total() const {
    glm::vec2 sum(0);
    for (const glm::vec2& s : steps) sum += s;
    return sum;
  }
};
}  // namespace

// A swipe is handed to the look axes over the following physics steps, at most a full
// deflection per step, so the whole drag counts however quick it was.
TEST(TouchControls, ASwipeOverTheOpenAreaTurnsTheLookAxesByItsWholeLength) {
  test::UiWorld t;
  auto& look = t.world->createObject("Look").addComponent<LookSteps>();
  t.input->scripted().fingerDown(2, {960, 950});
  t.frame();
  t.input->scripted().fingerMove(2, {970, 946});  // 10 right, 4 up: 0.5 and 0.2 at 0.05 a pixel
  for (int i = 0; i < 6; ++i) t.frame();
  EXPECT_NEAR(look.total().x, 0.5f, 1e-4);
  EXPECT_NEAR(look.total().y, 0.2f, 1e-4);
  // A flick of 70 pixels in one frame (3.5 full deflections) turns over four steps.
  look.steps.clear();
  t.input->scripted().fingerMove(2, {1040, 946});
  for (int i = 0; i < 12; ++i) t.frame();
  ASSERT_GE(look.steps.size(), 4u);
  EXPECT_FLOAT_EQ(look.steps[0].x, 1);
  EXPECT_FLOAT_EQ(look.steps[2].x, 1);
  EXPECT_NEAR(look.steps[3].x, 0.5f, 1e-4);
  EXPECT_NEAR(look.total().x, 3.5f, 1e-4);
  EXPECT_FLOAT_EQ(t.input->getAxis("Mouse X"), 0) << "all of it handed out";
}

TEST(TouchControls, ADragThatStartsOnAButtonDoesNotMoveTheCamera) {
  test::UiWorld t;
  const glm::vec2 at = t.centre("Canvas/PlayButton");
  t.input->scripted().fingerDown(2, at);
  t.frame();
  t.input->scripted().fingerMove(2, at + glm::vec2(12, 6));
  t.frame();
  EXPECT_FLOAT_EQ(t.input->getAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(t.input->getAxis("Mouse Y"), 0);
  t.input->scripted().fingerUp(2, at + glm::vec2(12, 6));
  t.frame();
  EXPECT_EQ(Calls::journal.size(), 2u) << "it was a press of the button";
}

TEST(TouchControls, TwoFingersJoystickAndSwipeTogether) {
  test::UiWorld t;
  auto& look = t.world->createObject("Look").addComponent<LookSteps>();
  const glm::vec2 stick = t.centre("Canvas/Joystick");
  t.input->scripted().fingerDown(1, stick);
  t.input->scripted().fingerDown(2, {1400, 950});
  t.frame();
  t.input->scripted().fingerMove(1, stick + glm::vec2(0, -80));
  t.input->scripted().fingerMove(2, {1390, 950});
  t.frame();
  t.frame();
  EXPECT_GT(t.input->getAxis("Vertical"), 0.4f);
  EXPECT_NEAR(look.total().x, -0.5f, 1e-4);
}

namespace {
struct SizeCase {
  glm::vec2 window;
  float scale;
};
class CanvasLayout : public ::testing::TestWithParam<SizeCase> {};
}  // namespace

TEST_P(CanvasLayout, AnchoredRectanglesFollowTheWindow) {
  const glm::vec2 w = GetParam().window;
  test::UiWorld t(w);
  const float s = GetParam().scale;
  EXPECT_NEAR(t.component<Canvas>("Canvas").scaleFor(w), s, 1e-4);
  const UiRect cover = t.screen("Canvas/Swipe");
  EXPECT_NEAR(cover.size.x, w.x, 1e-3);
  EXPECT_NEAR(cover.size.y, w.y, 1e-3);
  // A centred fixed-size button: its size scales, its centre keeps the offset from the middle.
  const UiRect play = t.screen("Canvas/PlayButton");
  EXPECT_NEAR(play.size.x, 420 * s, 1e-3);
  EXPECT_NEAR(play.center().x, w.x / 2 - 300 * s, 1e-3);
  EXPECT_NEAR(play.center().y, w.y / 2 - 120 * s, 1e-3);
  // Pinned to the bottom-left and bottom-right corners.
  EXPECT_NEAR(t.centre("Canvas/Joystick").x, 260 * s, 1e-3);
  EXPECT_NEAR(t.centre("Canvas/Joystick").y, w.y - 260 * s, 1e-3);
  EXPECT_NEAR(t.centre("Canvas/Cooldown").x, w.x - 240 * s, 1e-3);
  // Stretched along the top, with its own height.
  const UiRect bar = t.screen("Canvas/Backdrop");
  EXPECT_NEAR(bar.min.y, 0, 1e-3);
  EXPECT_NEAR(bar.size.x, w.x, 1e-3);
  EXPECT_NEAR(bar.size.y, 140 * s, 1e-3);
  // A press still finds the button at its new place.
  t.input->scripted().tap(play.center());
  t.frame();
  EXPECT_EQ(Calls::journal.size(), 2u);
}

// 1280×720 is the reference shape at 2/3; 2400×1080 is wider (a phone): sqrt(1.25 · 1).
INSTANTIATE_TEST_SUITE_P(Ui, CanvasLayout,
                         ::testing::Values(SizeCase{{1280, 720}, 2.0f / 3.0f}, SizeCase{{2400, 1080}, 1.118034f}));

TEST(UiContent, WidgetFieldsAndValueBindingsAreReadFromTheScene) {
  test::UiWorld t;
  const auto* image = &t.component<Image>("Canvas/Cooldown");
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
  const auto* label = &t.component<Text>("Canvas/Caption");
  EXPECT_EQ(label->alignment, TextAlignment::MiddleRight);
  EXPECT_EQ(t.component<Button>("Canvas/PlayButton").shortcut, Key::J);
  ASSERT_EQ(t.component<Slider>("Canvas/Volume").onValueChanged.boundCalls().size(), 1u);
  EXPECT_TRUE(t.component<Slider>("Canvas/Volume").onValueChanged.boundCalls()[0].takesValue);
}

TEST(CanvasLayout, AnObjectsRollTurnsItAndItsChildrenAboutItsPivot) {
  World world;
  registerUiComponents(world.registry());
  auto& ui = world.addService<UiService>();
  ui.setWindowSize({1920, 1080});
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& wheel = world.createObject("Wheel", &canvas);
  wheel.addComponent<RectTransform>().sizeDelta = {400, 400};  // centred: pivot at (960, 540)
  wheel.transform().localRotation = eulerDegrees({0, 0, 90});  // a quarter turn, clockwise
  GameObject& slot = world.createObject("Slot", &wheel);
  auto& rt = slot.addComponent<RectTransform>();
  rt.anchoredPosition = {0, -150};  // above the wheel's centre
  rt.sizeDelta = {40, 40};
  ui.layout(world);
  const UiElement* e = ui.find(slot);
  ASSERT_NE(e, nullptr);
  const glm::vec3 turned = e->turn * glm::vec3(e->screen.center(), 1);
  EXPECT_NEAR(turned.x, 960 + 150, 1e-3) << "the slot above the centre goes to its right";
  EXPECT_NEAR(turned.y, 540, 1e-3);
}

// Canvases are laid out (drawn, and hit topmost last) by sortOrder, then scene order, however
// they were switched on and off; one switched off or destroyed is not laid out at all.
TEST(CanvasLayout, CanvasesGoBySortOrderThenSceneOrder) {
  World world;
  UiService& ui = world.addService<UiService>();
  GameObject& a = world.createObject("A");
  a.addComponent<Canvas>();
  GameObject& b = world.createObject("B");
  b.addComponent<Canvas>();
  GameObject& back = world.createObject("Back");
  back.addComponent<Canvas>().sortOrder = -1;
  GameObject& holder = world.createObject("Holder");
  GameObject& nested = world.createObject("Nested", &holder);
  nested.addComponent<Canvas>();
  auto order = [&] {
    std::vector<std::string> names;
    for (const UiElement& e : ui.layout(world)) {
      if (e.object->getComponent<Canvas>() != nullptr) names.push_back(e.object->name());
    }
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(order(), (Names{"Back", "A", "B", "Nested"}));
  a.setActive(false);
  EXPECT_EQ(order(), (Names{"Back", "B", "Nested"}));
  a.setActive(true);
  EXPECT_EQ(order(), (Names{"Back", "A", "B", "Nested"})) << "switched on last, still in scene order";
  world.destroy(b);
  EXPECT_EQ(order(), (Names{"Back", "A", "Nested"}));
}
