#pragma once
// The UI service: lays out every canvas each frame, routes pointers (mouse and fingers), keys
// and controller buttons to the widgets, and hands the laid-out widgets to the drawing.
//
// Routing rules:
// - A pointer that goes down is captured by the topmost widget under it, in drawing order
//   (later in the hierarchy is on top; later canvases are on top of earlier ones). What counts
//   as "under it" is any object whose rectangle contains the pointer and that takes presses:
//   an image with raycastTarget, a button, slider, text field, joystick or swipe area. The
//   press goes to the nearest of those handlers on that object or its parents; a button that
//   refuses presses, or a bare image (a panel's background), swallows it. A swipe area lies
//   under every other widget wherever it sits in the hierarchy (it is the open screen), so a
//   press on a button never reaches the swipe area behind it.
// - A button is pressed when its pointer is released still over it; it looks pressed while held.
// - A slider follows its pointer; the joystick follows its pointer until released; the swipe
//   area turns its pointer's motion into the camera axes.
// - A press on a text field focuses it (ending the edit of another); a press elsewhere ends it.
// - A key or controller button pressed this frame presses the topmost active button that
//   names it as its shortcut, if a finger could press it there: a button covered by a panel
//   (the pause panel, a start panel) does not answer its key either.
// - On a canvas with padNavigation, the controller's D-pad moves a focus to the nearest button
//   in that direction among those a pointer could press now (not covered by a panel), and "a"
//   presses the focused button instead of the "a" shortcut.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class AdOverlay;
class Canvas;
class Component;
class GameObject;
class Button;
class InputField;
class InputService;
class UiRenderer;

// One laid-out UI object, in drawing order.
struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;
  UiRect rect;           // reference pixels of its canvas
  UiRect screen;         // window pixels
  float scale = 1;       // window pixels per reference pixel
  glm::mat3 turn{1};     // window pixels → window pixels: the turns (roll) of this object
                         // and its parents, each about its own pivot; identity when none turns
  [[nodiscard]] bool turned() const { return turn != glm::mat3(1); }
};

class UiService : public Service {
 public:
  UiService();
  ~UiService() override;

  // Window size in pixels (the drawable); the window service or a test sets it.
  void setWindowSize(glm::vec2 pixels);
  [[nodiscard]] glm::vec2 windowSize() const { return window_; }

  // Lays out every active canvas now (also done at the start of each frame and before drawing).
  const std::vector<UiElement>& layout(World& world);
  [[nodiscard]] const std::vector<UiElement>& elements() const { return elements_; }
  // The element of an object in the last layout, or null when it was not laid out (inactive).
  [[nodiscard]] const UiElement* find(const GameObject& object) const;
  // The handler a press at this window pixel would go to, or null (nothing, or swallowed).
  [[nodiscard]] Component* handlerAt(glm::vec2 pixel) const;
  [[nodiscard]] InputField* focusedField() const;
  // The button the controller's D-pad has focused, or null.
  [[nodiscard]] Button* padFocus() const;
  // Ends the edit of the focused text field (Enter pressed), raising its onEndEdit.
  void endEditing() { focus(nullptr); }
  // Puts the keyboard on a text field, as a press on it would (a dialog opening on its field).
  void focusField(InputField& field) { focus(&field); }

  // Drawing through Dear ImGui, once a GL context exists (window or offscreen test).
  void attachRenderer(std::unique_ptr<UiRenderer> renderer);
  [[nodiscard]] UiRenderer* renderer() const { return renderer_.get(); }
  // Draws the UI over whatever the frame holds so far (the window calls it after the 3D scene).
  void drawOverlay(World& world);

  // The adverts drawn over the UI. While a full-screen advert is up it takes every pointer, no
  // widget hears a press or a shortcut, and the game is suspended (World::setSuspended).
  void setAdOverlay(std::shared_ptr<AdOverlay> overlay) { ads_ = std::move(overlay); }
  [[nodiscard]] const AdOverlay* adOverlay() const { return ads_.get(); }

 private:
  // ---- Service: called by the World's frame only ----
  void beginFrame(World& world) override;
  void sceneUnloading(World& world, Scene& scene) override;
  // Tells the input which on-screen controls the new scene has, shown or not.
  void sceneActivated(World& world, Scene& scene) override;

  struct Capture {
    Ref<Component> handler;   // null: the press was swallowed
    bool inside = true;       // the pointer is still over the handler's rectangle
  };

  void layoutTree(GameObject& object, const Canvas& canvas, const UiRect& parent, float scale, const glm::mat3& parentTurn);
  void route(World& world);
  void pointerPressed(World& world, std::int64_t id, glm::vec2 pixel);
  void pointerHeld(std::int64_t id, glm::vec2 pixel, glm::vec2 delta);
  void pointerReleased(std::int64_t id, glm::vec2 pixel);
  void shortcuts(World& world);
  // Moves the D-pad focus; the focused button when "a" presses it this frame, else null.
  Button* navigate(const InputService& input);
  // Buttons of navigable canvases that a pointer at their centre would press now.
  [[nodiscard]] std::vector<Button*> reachableButtons() const;
  // Whether b, the button of element e, is one of those.
  [[nodiscard]] bool padReachable(const UiElement& e, const Button* b) const;
  void focus(InputField* field);

  glm::vec2 window_{1920, 1080};
  std::vector<UiElement> elements_;
  std::unordered_map<const GameObject*, size_t> index_;  // object → its element in elements_
  std::map<std::int64_t, Capture> captures_;    // pointer id → what it pressed
  Ref<Component> focused_;                      // the text field being edited
  Ref<Component> padFocus_;                     // the button the D-pad focused
  std::unique_ptr<UiRenderer> renderer_;
  std::shared_ptr<AdOverlay> ads_;
};

}  // namespace platform
