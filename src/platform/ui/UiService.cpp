#include "platform/ui/UiService.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/SwipeArea.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/Widgets.h"

namespace platform {

namespace {

// Enabled components only: a switched-off widget takes no presses.
template <class T>
T* enabledComponent(const GameObject& object) {
  T* c = object.getComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

// The component on this object that handles presses, if any.
Component* handlerOn(const GameObject& object) {
  if (auto* b = enabledComponent<Button>(object)) return b;
  if (auto* s = enabledComponent<Slider>(object)) return s;
  if (auto* f = enabledComponent<InputField>(object)) return f;
  if (auto* j = enabledComponent<Joystick>(object)) return j;
  if (auto* w = enabledComponent<SwipeArea>(object)) return w;
  return nullptr;
}

bool takesPresses(const GameObject& object) {
  if (handlerOn(object) != nullptr) return true;
  const Image* image = enabledComponent<Image>(object);
  return image != nullptr && image->raycastTarget;
}

// Clockwise turn on screen, in degrees, of an object's own rotation (its roll).
float rollOf(const Transform& t) {
  const glm::vec3 right = t.localRotation * glm::vec3(1, 0, 0);
  if (std::fabs(right.x) < 1e-6f && std::fabs(right.y) < 1e-6f) return 0;
  return glm::degrees(std::atan2(-right.y, right.x));
}

bool hasCanvasAbove(const GameObject& object) {
  for (const GameObject* p = object.parent(); p != nullptr; p = p->parent()) {
    if (p->getComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

// Where an object stands in the scenes' order (kept scene first, then the active one; depth
// first), as sibling indices from its scene down: canvases of one sortOrder draw in this order.
std::vector<size_t> sceneOrder(World& world, const GameObject& object) {
  std::vector<size_t> key;
  const GameObject* o = &object;
  auto indexAmong = [](auto count, auto at, const GameObject* wanted) {
    for (size_t i = 0; i < count; ++i) {
      if (at(i) == wanted) return i;
    }
    return count;
  };
  for (; o->parent() != nullptr; o = o->parent()) {
    const GameObject* p = o->parent();
    key.push_back(indexAmong(p->childCount(), [p](size_t i) { return p->child(i); }, o));
  }
  const Scene* scene = o->scene();
  if (scene != nullptr) key.push_back(indexAmong(scene->rootCount(), [scene](size_t i) { return scene->root(i); }, o));
  key.push_back(scene == &world.keptScene() ? 0 : 1);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

UiService::UiService() = default;
UiService::~UiService() = default;

void UiService::setWindowSize(glm::vec2 pixels) { window_ = glm::max(pixels, glm::vec2(1)); }

void UiService::attachRenderer(std::unique_ptr<UiRenderer> renderer) { renderer_ = std::move(renderer); }

void UiService::beginFrame(World& world) {
  // A full-screen advert over the window holds the game still until it closes.
  if (ads_) world.setSuspended(ads_->current() != nullptr);
  if (auto* input = world.service<InputService>()) input->setWindowSize(window_);
  layout(world);
  route(world);
}

void UiService::sceneUnloading(World& world, Scene& /*scene*/) {
  captures_.clear();
  focused_.reset();
  elements_.clear();
  index_.clear();
  if (auto* input = world.service<InputService>()) {
    input->setControlPresent(InputService::Control::Joystick, false);
    input->setControlPresent(InputService::Control::SwipeArea, false);
  }
}

void UiService::sceneActivated(World& world, Scene& scene) {
  auto* input = world.service<InputService>();
  if (input == nullptr) return;
  bool joystick = false;
  bool swipe = false;
  for (size_t i = 0; i < scene.rootCount(); ++i) {
    const GameObject& root = *scene.root(i);
    joystick = joystick || !root.getComponentsInChildren<Joystick>(true).empty();
    swipe = swipe || !root.getComponentsInChildren<SwipeArea>(true).empty();
  }
  input->setControlPresent(InputService::Control::Joystick, joystick);
  input->setControlPresent(InputService::Control::SwipeArea, swipe);
}

const std::vector<UiElement>& UiService::layout(World& world) {
  elements_.clear();
  index_.clear();
  // The top canvases by sortOrder, then scene order (nested ones are laid out with their parent).
  std::vector<std::pair<std::vector<size_t>, Canvas*>> canvases;
  for (Canvas* c : world.enabled<Canvas>()) {
    if (!hasCanvasAbove(c->gameObject())) canvases.emplace_back(sceneOrder(world, c->gameObject()), c);
  }
  std::sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
    return a.second->sortOrder != b.second->sortOrder ? a.second->sortOrder < b.second->sortOrder : a.first < b.first;
  });
  for (const auto& [order, canvas] : canvases) {
    const float scale = canvas->scaleFor(window_);
    layoutTree(canvas->gameObject(), *canvas, canvas->rectFor(window_), scale, glm::mat3(1));
  }
  return elements_;
}

void UiService::layoutTree(GameObject& object, const Canvas& canvas, const UiRect& parent, float scale,
                           const glm::mat3& parentTurn) {
  if (!object.activeSelf() || object.isDestroying()) return;
  UiElement e;
  e.object = &object;
  e.canvas = &canvas;
  e.scale = scale;
  // The canvas itself fills the window; an object without a rectangle fills its parent.
  const RectTransform* rt = object.getComponent<RectTransform>();
  e.rect = (rt != nullptr && object.getComponent<Canvas>() == nullptr) ? rt->place(parent) : parent;
  e.screen = UiRect{e.rect.min * scale, e.rect.size * scale};
  e.turn = parentTurn;
  if (const float roll = rollOf(object.transform()); roll != 0) {
    const glm::vec2 pivot = e.screen.min + (rt != nullptr ? rt->pivot : glm::vec2(0.5f)) * e.screen.size;
    const float a = glm::radians(roll);  // clockwise on a y-down screen
    const glm::mat3 toPivot(1, 0, 0, 0, 1, 0, -pivot.x, -pivot.y, 1);
    const glm::mat3 rotate(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1);
    const glm::mat3 back(1, 0, 0, 0, 1, 0, pivot.x, pivot.y, 1);
    e.turn = parentTurn * back * rotate * toPivot;
  }
  index_[&object] = elements_.size();
  elements_.push_back(e);
  const UiRect mine = e.rect;
  const glm::mat3 turn = e.turn;
  for (size_t i = 0; i < object.childCount(); ++i) layoutTree(*object.child(i), canvas, mine, scale, turn);
}

const UiElement* UiService::find(const GameObject& object) const {
  auto it = index_.find(&object);
  return it == index_.end() ? nullptr : &elements_[it->second];
}

Component* UiService::handlerAt(glm::vec2 pixel) const {
  // A swipe area is the open screen behind the widgets: it takes what nothing else takes or
  // swallows, wherever it sits in the hierarchy.
  Component* swipe = nullptr;
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const GameObject& object = *it->object;
    if (!it->screen.contains(pixel) || !takesPresses(object)) continue;
    if (auto* area = enabledComponent<SwipeArea>(object); area != nullptr && handlerOn(object) == area) {
      if (swipe == nullptr) swipe = area;
      continue;
    }
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
      if (Component* h = handlerOn(*o)) {
        if (auto* b = dynamic_cast<Button*>(h); b != nullptr && !b->interactable) return nullptr;
        if (auto* s = dynamic_cast<Slider*>(h); s != nullptr && !s->interactable) return nullptr;
        if (auto* f = dynamic_cast<InputField*>(h); f != nullptr && !f->interactable) return nullptr;
        return h;
      }
      if (o->getComponent<Canvas>() != nullptr) break;
    }
    return nullptr;  // a bare image on top swallows the press
  }
  return swipe;
}

InputField* UiService::focusedField() const { return dynamic_cast<InputField*>(focused_.get()); }

void UiService::route(World& world) {
  // A field switched off, or refusing input, while being edited ends its edit.
  if (InputField* field = focusedField(); field != nullptr && (find(field->gameObject()) == nullptr ||
                                                               !field->enabled() || !field->interactable)) {
    focus(nullptr);
  }
  auto* input = world.service<InputService>();
  if (input == nullptr) return;
  if (ads_ && ads_->current()) {
    // A full-screen advert covers the game: what was held under it is let go, unpressed.
    for (auto& [id, capture] : captures_) {
      if (auto* j = dynamic_cast<Joystick*>(capture.handler.get())) j->release();
      if (auto* b = dynamic_cast<Button*>(capture.handler.get())) b->held = false;
    }
    captures_.clear();
    for (const InputService::Pointer& p : input->pointers()) {
      if (p.released) ads_->pointerReleased(p.position, window_);
    }
    // Escape is the close button's key (refused, like a press, while closing is not allowed).
    if (input->getKeyDown(Key::Escape)) (void)ads_->current()->requestClose();
    return;
  }
  for (const InputService::Pointer& p : input->pointers()) {
    if (p.pressed) pointerPressed(world, p.id, p.position - p.delta);
    if (p.down || p.released) pointerHeld(p.id, p.position, p.delta);
    if (p.released) pointerReleased(p.id, p.position);
  }
  // Captures whose pointer vanished (a lost finger) end without a press.
  std::erase_if(captures_, [&](const auto& entry) {
    const auto& ps = input->pointers();
    const bool alive = std::any_of(ps.begin(), ps.end(), [&](const auto& p) { return p.id == entry.first; });
    if (!alive) {
      if (auto* j = dynamic_cast<Joystick*>(entry.second.handler.get())) j->release();
      if (auto* b = dynamic_cast<Button*>(entry.second.handler.get())) b->held = false;
    }
    return !alive;
  });
  shortcuts(world);
}

void UiService::pointerPressed(World& /*world*/, std::int64_t id, glm::vec2 pixel) {
  Component* h = handlerAt(pixel);
  captures_[id] = Capture{h != nullptr ? Ref<Component>(h) : Ref<Component>(), true};
  auto* field = dynamic_cast<InputField*>(h);
  if (field != focusedField()) focus(field);
  if (auto* b = dynamic_cast<Button*>(h)) b->held = true;
}

void UiService::pointerHeld(std::int64_t id, glm::vec2 pixel, glm::vec2 delta) {
  auto it = captures_.find(id);
  if (it == captures_.end()) return;
  Component* h = it->second.handler.get();
  if (h == nullptr) return;
  const UiElement* e = find(h->gameObject());
  if (e == nullptr) return;  // switched off while held
  it->second.inside = e->screen.contains(pixel);
  if (auto* b = dynamic_cast<Button*>(h)) {
    b->held = it->second.inside;
  } else if (auto* s = dynamic_cast<Slider*>(h)) {
    const glm::vec2 f = (pixel - e->screen.min) / glm::max(e->screen.size, glm::vec2(1));
    switch (s->direction) {
      case SliderDirection::LeftToRight: s->setNormalizedValue(f.x); break;
      case SliderDirection::RightToLeft: s->setNormalizedValue(1 - f.x); break;
      case SliderDirection::BottomToTop: s->setNormalizedValue(1 - f.y); break;
      case SliderDirection::TopToBottom: s->setNormalizedValue(f.y); break;
    }
  } else if (auto* j = dynamic_cast<Joystick*>(h)) {
    j->drag(pixel / e->scale, e->rect.center(), e->rect.size.x * 0.5f);
  } else if (auto* w = dynamic_cast<SwipeArea*>(h)) {
    if (delta != glm::vec2(0)) w->drag(delta / e->scale);
  }
}

void UiService::pointerReleased(std::int64_t id, glm::vec2 /*pixel*/) {
  auto it = captures_.find(id);
  if (it == captures_.end()) return;
  const Capture capture = it->second;
  captures_.erase(it);
  Component* h = capture.handler.get();
  if (auto* b = dynamic_cast<Button*>(h)) {
    b->held = false;
    if (capture.inside) (void)b->press();
  } else if (auto* j = dynamic_cast<Joystick*>(h)) {
    j->release();
  }
}

void UiService::focus(InputField* field) {
  if (InputField* old = focusedField()) {
    old->focused = false;
    old->endEdit();
  }
  focused_ = field != nullptr ? Ref<Component>(field) : Ref<Component>();
  if (field != nullptr) field->focused = true;
}

Button* UiService::padFocus() const { return dynamic_cast<Button*>(padFocus_.get()); }

bool UiService::padReachable(const UiElement& e, const Button* b) const {
  return b != nullptr && b->interactable && e.canvas != nullptr && e.canvas->padNavigation && handlerAt(e.screen.center()) == b;
}

std::vector<Button*> UiService::reachableButtons() const {
  std::vector<Button*> out;
  for (const UiElement& e : elements_) {
    Button* b = enabledComponent<Button>(*e.object);
    if (padReachable(e, b)) out.push_back(b);
  }
  return out;
}

Button* UiService::navigate(const InputService& input) {
  static constexpr std::pair<PadButton, glm::vec2> kDirections[] = {
      {PadButton::DpadUp, {0, -1}},
      {PadButton::DpadDown, {0, 1}},
      {PadButton::DpadLeft, {-1, 0}},
      {PadButton::DpadRight, {1, 0}}};
  // The focus holds while a pointer could press its button: one test a frame. The list of every
  // such button (a test each, and each test a pass over the elements) is made only on a frame
  // the D-pad is pressed, so a frame without one costs in step with the widgets, not their square.
  Button* current = padFocus();
  if (current != nullptr) {
    const UiElement* e = find(current->gameObject());
    if (e == nullptr || enabledComponent<Button>(current->gameObject()) != current || !padReachable(*e, current)) current = nullptr;
  }
  const bool moved = std::any_of(std::begin(kDirections), std::end(kDirections),
                                 [&](const auto& d) { return input.getPadButtonDown(d.first); });
  const std::vector<Button*> reachable = moved ? reachableButtons() : std::vector<Button*>{};
  for (const auto& [pad, direction] : kDirections) {
    if (!input.getPadButtonDown(pad) || reachable.empty()) continue;
    if (current == nullptr) {
      // The first press focuses the panel's main button (the one "a" answers), else its first.
      const auto primary = std::find_if(reachable.begin(), reachable.end(), [](const Button* b) { return b->padButton == PadButton::A; });
      current = primary != reachable.end() ? *primary : reachable.front();
      continue;
    }
    // The nearest button ahead, counting sideways offset double: a straight move wins.
    const auto* fromEntry = find(current->gameObject());
    if (fromEntry == nullptr) continue;
    const glm::vec2 from = fromEntry->screen.center();
    Button* best = nullptr;
    float bestCost = 0;
    for (Button* b : reachable) {
      const auto* entry = find(b->gameObject());
      if (entry == nullptr) continue;
      const glm::vec2 offset = entry->screen.center() - from;
      const float ahead = glm::dot(offset, direction);
      if (b == current || ahead <= 1) continue;
      const float cost = ahead + 2 * std::abs(glm::dot(offset, glm::vec2(direction.y, -direction.x)));
      if (best == nullptr || cost < bestCost) {
        best = b;
        bestCost = cost;
      }
    }
    if (best != nullptr) current = best;
  }
  padFocus_ = current != nullptr ? Ref<Component>(current) : Ref<Component>();
  return current != nullptr && input.getPadButtonDown(PadButton::A) ? current : nullptr;
}

void UiService::shortcuts(World& world) {
  auto* input = world.service<InputService>();
  if (input == nullptr) return;
  // The text field being typed into keeps the keyboard to itself.
  const bool typing = focusedField() != nullptr;
  std::vector<Button*> pressed;  // the topmost button per key or controller button
  std::bitset<kKeyCount> keysUsed;
  std::bitset<kPadButtonCount> padsUsed;
  if (Button* focused = navigate(*input)) {
    pressed.push_back(focused);
    padsUsed.set(static_cast<size_t>(PadButton::A));
  }
  // A key presses only a button a finger could press at its centre: not one under a panel.
  const auto reachable = [this](const UiElement& e, const Button* b) { return handlerAt(e.screen.center()) == b; };
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    Button* b = enabledComponent<Button>(*it->object);
    if (b == nullptr) continue;
    if (!typing && b->shortcut && input->getKeyDown(*b->shortcut) && reachable(*it, b) &&
        !keysUsed.test(static_cast<size_t>(*b->shortcut))) {
      keysUsed.set(static_cast<size_t>(*b->shortcut));
      pressed.push_back(b);
      continue;
    }
    if (b->padButton && input->getPadButtonDown(*b->padButton) && reachable(*it, b) &&
        !padsUsed.test(static_cast<size_t>(*b->padButton))) {
      padsUsed.set(static_cast<size_t>(*b->padButton));
      pressed.push_back(b);
    }
  }
  // Pressed after the scan: a press may switch panels and change the elements.
  for (Button* button : pressed) (void)button->press();
}

void UiService::drawOverlay(World& world) {
  if (renderer_ == nullptr) return;
  layout(world);
  renderer_->draw(world, *this);
}

}  // namespace platform
