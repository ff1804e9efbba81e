/*
 * Draws the UI elements and the adverts with Dear ImGui, in a context of its own. Each draw call
 * opens one bare window as large as the display, walks the elements in the order UiService gives
 * them, puts adverts on top and renders the lot through OpenGL. The helpers append shapes to that
 * window's draw list in window pixels, with the element's scale turning reference units into them.
 * Shapes are painted straight from component state, except that a focused input field is a live
 * ImGui widget whose activity is remembered from frame to frame.
 */
#include "platform/ui/UiRenderer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"

namespace platform {

namespace {

// How a controller button is named on a hint: the face buttons by their letter, the rest by
// their usual short names.
std::string padButtonLabel(PadButton button) {
  // The D-pad labels end in arrow characters, so the font must hold those glyphs; the constructor
  // adds the arrow range for that. Guide has no short name here and falls through to
  // padButtonName.
  switch (button) {
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::Start: return "Start";
    case PadButton::Back: return "Back";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::LeftStick: return "LS";
    case PadButton::RightStick: return "RS";
    case PadButton::DpadUp: return "D-pad \xE2\x86\x91";
    case PadButton::DpadDown: return "D-pad \xE2\x86\x93";
    case PadButton::DpadLeft: return "D-pad \xE2\x86\x90";
    case PadButton::DpadRight: return "D-pad \xE2\x86\x92";
    case PadButton::Guide: break;
  }
  return std::string(padButtonName(button));
}

ImU32 packedColour(glm::vec4 c) {
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
ImVec2 im(glm::vec2 v) { return ImVec2(v.x, v.y); }

// Degrees clockwise from up → ImGui's radians (clockwise from +x on a y-down screen).
float sweepAngle(float degrees) { return glm::radians(degrees - 90.0f); }

// Where a radial fill starts, by fillOrigin: 0 bottom, 1 right, 2 top, 3 left.
float radialStart(int origin) {
  // Angles here are degrees clockwise from up, so right is 90 and left is 270. Any origin outside
  // 1 to 3 counts as bottom.
  switch (origin) {
    case 1: return 90;
    case 2: return 0;
    case 3: return 270;
    default: return 180;
  }
}

// A filled sector from `from` sweeping `sweep` degrees (negative: anticlockwise).
void sector(ImDrawList& dl, ImVec2 c, float radius, float from, float sweep, ImU32 col) {
  // An almost empty sweep leaves before a path is begun. Otherwise the path starts at the centre
  // and follows the arc, which closes into a wedge. Long arcs get a segment per 4 degrees, so 360
  // gives 90 segments, and short ones never fewer than 8.
  if (std::fabs(sweep) <= 0.01f) return;
  dl.PathLineTo(c);
  const int segments = std::max(8, static_cast<int>(std::fabs(sweep) / 4));
  dl.PathArcTo(c, radius, sweepAngle(from), sweepAngle(from + sweep), segments);
  dl.PathFillConvex(col);
}

// Gives null both for a missing component and for a disabled one, so callers need a single test
// before drawing.
template <class T>
T* enabledOn(const GameObject& o) {
  T* c = o.getComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

// Handed to ImGui's character callback through UserData. It holds only a pointer to the text, so
// the string must outlive the InputText call.
struct LimitFilter {
  const std::string* text;
  int limit;
};

// Refuses a typed character once the text holds `limit` characters (UTF-8 counted).
int limitCharacters(ImGuiInputTextCallbackData* data) {
  const auto* f = static_cast<const LimitFilter*>(data->UserData);
  // Returning 1 makes ImGui drop the character. A limit of zero or less accepts everything; with a
  // limit of 8, a text of 7 characters takes one more and a text of 8 takes none.
  return (f->limit > 0 && utf8Length(*f->text) >= static_cast<size_t>(f->limit)) ? 1 : 0;
}

}  // namespace

// A configured path that exists wins; otherwise the fixed candidates are tried in order and the
// first one present is used. Each path that fails is collected, so the exception can say where the
// search went.
std::filesystem::path UiRenderer::findFont(const std::string& configured) {
  std::string looked;
  if (!configured.empty()) {
    if (std::filesystem::exists(configured)) return configured;
    looked = configured + ", ";
  }
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                                "/system/fonts/DejaVuSans.ttf"}) {
    if (std::filesystem::exists(candidate)) return candidate;
    looked += std::string(candidate) + ", ";
  }
  // Cuts the last ", ". At this point all the candidates have been appended, so the string is long
  // enough even when no font was configured.
  looked.resize(looked.size() - 2);
  throw FontMissingError("the UI font was not found (looked at " + looked +
                         "); install Debian's fonts-dejavu-core or set \"ui.font\" in settings.json");
}

// The font is looked for before the ImGui context exists, so a missing file throws with nothing to
// undo. A file that is found but cannot be read is undone by hand below, because the destructor
// does not run for an object whose constructor throws.
UiRenderer::UiRenderer(const Options& options) : window_(options.window), pictures_(options.contentDir) {
  const std::filesystem::path fontFile = findFont(options.font);
  // Kept for the failure path alone, which makes the caller's context current again. After success
  // the new context stays current.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini: the UI keeps no state of its own between runs
  io.LogFilename = nullptr;

  // Latin, Greek and Cyrillic: what a player may type as a name with DejaVu's glyphs.
  ImVector<ImWchar> ranges;
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddRanges(io.Fonts->GetGlyphRangesCyrillic());
  // Pairs of first and last code points, both included, ended by a zero. A repeated value such as
  // 0x20AC, 0x20AC is a range of one character.
  static const ImWchar kMore[] = {0x0100, 0x024F, 0x0370, 0x03FF, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0};
  builder.AddRanges(kMore);
  builder.BuildRanges(&ranges);
  font_ = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPixels, nullptr, ranges.Data);
  // The atlas is built here, not left for the first frame, because ImGui keeps only a pointer to
  // the glyph ranges and that vector is local to this constructor.
  if (font_ == nullptr || !io.Fonts->Build()) {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous);
    throw FontMissingError("the UI font " + fontFile.string() + " could not be read");
  }
  // Without a window there is no SDL backend, and each later use of it, in event handling, in the
  // frame and in the destructor, makes the same test. Keep these tests in step.
  if (window_ != nullptr) ImGui_ImplSDL2_InitForOpenGL(window_, options.glContext);
  ImGui_ImplOpenGL3_Init(options.gles ? "#version 300 es" : "#version 330 core");
}

// The backends keep their data in the current ImGui context, so ours is made current first and is
// destroyed last. Shutting down the OpenGL backend deletes GL objects, so the GL context must
// still exist and be current.
UiRenderer::~UiRenderer() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  if (window_ != nullptr) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void UiRenderer::handleEvent(const SDL_Event& event) {
  // Events reach ImGui through the SDL backend, which is not set up without a window.
  if (window_ == nullptr) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
}

// Runs one complete ImGui frame. The order is fixed: backends' new frame, display values,
// ImGui::NewFrame, drawing, ImGui::Render, then the OpenGL backend draws the result.
void UiRenderer::draw(World& world, UiService& ui) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplOpenGL3_NewFrame();
  // The SDL backend fills in display size, framebuffer scale and time step from the window, so the
  // values set next must come after it to win. Without a window they are the only source.
  if (window_ != nullptr) ImGui_ImplSDL2_NewFrame();
  // The UI works in drawable pixels, whatever the window's points are.
  io.DisplaySize = im(ui.windowSize());
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui needs a time step above zero, so a frame that took no time counts as one millisecond.
  // Unscaled time keeps the text cursor blinking when game time is slowed or stopped.
  io.DeltaTime = std::max(static_cast<float>(world.time().unscaledDeltaTime), 1.0f / 1000.0f);
  ImGui::NewFrame();

  // No padding and no border, so the window's own clip rectangle does not cut elements at the
  // edges of the display.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##ui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PushFont(font_);
  // Later elements cover earlier ones, since all go into the same draw list. Adverts follow the
  // loop and so cover every element.
  for (const UiElement& e : ui.elements()) drawElement(ui, e);
  if (const AdOverlay* ads = ui.adOverlay()) drawAds(*ads, ui.windowSize());
  // Editing has ended since the field was last drawn as active. Forgetting it here stops text
  // input and makes the next focus, even on the same field, start afresh. A move straight to
  // another field is handled in drawField instead.
  if (ui.focusedField() == nullptr && activeField_ != nullptr) {
    activeField_ = nullptr;
    fieldWasActive_ = false;
    if (window_ != nullptr) SDL_StopTextInput();
  }
  ImGui::PopFont();
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Paints the enabled components of one object from back to front: image, slider, joystick, field,
// text, then the button's hint and focus ring. An object may carry several of these, and the order
// decides what stays visible.
void UiRenderer::drawElement(UiService& ui, const UiElement& e) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Marks where this element's vertices begin, so that the turn below moves these and nothing
  // drawn before.
  const int first = dl->VtxBuffer.Size;
  const GameObject& o = *e.object;
  if (const Image* image = enabledOn<Image>(o)) drawImage(e, *image);
  if (const Slider* slider = enabledOn<Slider>(o)) drawSlider(e, *slider);
  if (const Joystick* joystick = enabledOn<Joystick>(o)) drawJoystick(e, *joystick);
  if (InputField* field = enabledOn<InputField>(o)) drawField(ui, e, *field);
  if (const Text* text = enabledOn<Text>(o)) drawText(e, *text);
  if (const Button* button = enabledOn<Button>(o)) {
    drawShortcut(e, *button);
    if (button == ui.padFocus()) drawPadFocus(e);
  }
  if (e.turned()) {
    // Everything is drawn upright first and its finished vertices are then turned, so the drawing
    // helpers need not know about rotation. The third coordinate of 1 lets the matrix shift points
    // as well as rotate them.
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
      ImVec2& p = dl->VtxBuffer[i].pos;
      const glm::vec3 q = e.turn * glm::vec3(p.x, p.y, 1);
      p = ImVec2(q.x, q.y);
    }
  }
}

// Resolves the tint and sprite first, then draws the image whole, as a radial sweep or through a
// clip rectangle. A button on the same object multiplies its state colour into the tint and can
// swap in its pressed sprite while held.
void UiRenderer::drawImage(const UiElement& e, const Image& image) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  glm::vec4 tint = image.color;
  std::string sprite = image.sprite;
  if (const Button* b = enabledOn<Button>(*e.object)) {
    tint *= b->currentColor();
    if (b->held && b->interactable && !b->pressedSprite.empty()) sprite = b->pressedSprite;
  }
  const glm::vec2 min = e.screen.min;
  const glm::vec2 size = e.screen.size;
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  const Picture* picture = sprite.empty() ? nullptr : pictures_.get(sprite);
  // An image without a sprite is a plain rounded rectangle. One that names a picture which cannot
  // be loaded draws nothing, so the rectangle does not stand in for it.
  auto whole = [&] {
    if (picture != nullptr) {
      picture->draw(dl, font_, min, size, tint);
    } else if (sprite.empty()) {
      dl.AddRectFilled(im(min), im(min + size), packedColour(tint), image.cornerRadius * e.scale);
    }
  };
  if (!image.filled) {
    whole();
    return;
  }
  if (image.fillMethod == FillMethod::Radial360) {
    // A sweep of the image's colour from the origin, clockwise unless told otherwise, over the
    // whole rectangle; over the inscribed disc when the corners are rounded into a circle.
    const glm::vec2 c = min + size * 0.5f;
    const float inscribed = std::min(size.x, size.y) * 0.5f;
    // The corner radius decides the shape: in a 100 by 100 image, a scaled radius of 50 or more
    // gives a disc, anything less a sweep over the full rectangle.
    const bool round = image.cornerRadius * e.scale >= inscribed;
    dl.PushClipRect(im(min), im(min + size), true);
    const float sweep = 360.0f * amount * (image.fillClockwise ? 1.0f : -1.0f);
    // Half the diagonal is the distance from the centre to a corner, so a full sweep covers the
    // corners: 300 by 400 gives 250. The clip rectangle cuts off what goes beyond the sides. The
    // sprite plays no part here, only the tint.
    sector(dl, im(c), round ? inscribed : glm::length(size) * 0.5f, radialStart(image.fillOrigin), sweep, packedColour(tint));
    dl.PopClipRect();
    return;
  }
  // A linear fill keeps the picture at full size and narrows the clip rectangle, so the picture is
  // revealed and not squeezed. With a width of 200 and an amount of 0.25, origin 1 shows the right
  // 50 pixels and any other origin the left 50.
  glm::vec2 clipMin = min;
  glm::vec2 clipMax = min + size;
  if (image.fillMethod == FillMethod::Horizontal) {
    if (image.fillOrigin == 1) clipMin.x = clipMax.x - size.x * amount;
    else clipMax.x = clipMin.x + size.x * amount;
  } else {
    // Vertically, origin 1 fills from the top down and any other value from the bottom up.
    if (image.fillOrigin == 1) clipMax.y = clipMin.y + size.y * amount;
    else clipMin.y = clipMax.y - size.y * amount;
  }
  if (amount <= 0) return;
  dl.PushClipRect(im(clipMin), im(clipMax), true);
  whole();
  dl.PopClipRect();
}

// Draws a label line by line inside the element's rectangle. Lines break only at newlines, so a
// long one runs past the edges.
void UiRenderer::drawText(const UiElement& e, const Text& label) {
  if (label.text.empty()) return;
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  glm::vec4 color = label.color;
  // A label on a button that refuses presses is greyed with it.
  for (const GameObject* o : {e.object, e.object->parent()}) {
    // The label's own object is looked at before its parent, and a root object has no parent. The
    // search stops at the first disabled button, so its colour is applied once even if both
    // objects carry one.
    if (o == nullptr) continue;
    if (const Button* b = enabledOn<Button>(*o); b != nullptr && !b->interactable) {
      color *= b->disabledColor;
      break;
    }
  }
  const float px = label.fontSize * e.scale;
  const int align = static_cast<int>(label.alignment);
  const int column = align % 3;  // 0 left, 1 centre, 2 right
  const int row = align / 3;     // 0 upper, 1 middle, 2 lower
  // Lines one by one, so centred and right-aligned text keeps each line in place.
  std::vector<std::string_view> lines;
  std::string_view rest = label.text;
  // Splits at each newline without copying the text. Empty lines are kept, also after a trailing
  // newline: "a" followed by a newline gives two lines and so raises the block by half a line when
  // centred.
  while (true) {
    const size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  const float lineHeight = px * 1.15f;
  // The whole block is aligned, then each line steps down by one line height. Two lines at 20
  // pixels take 23 each, 46 in all, so in a rectangle 100 high the middle row starts 27 below the
  // top.
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float y = e.screen.min.y;
  if (row == 1) y += (e.screen.size.y - blockHeight) * 0.5f;
  if (row == 2) y += e.screen.size.y - blockHeight;
  for (std::string_view line : lines) {
    // The line views point into the label's text and are not null-terminated, so both ends are
    // passed here and to AddText.
    const ImVec2 extent = font_->CalcTextSizeA(px, FLT_MAX, 0, line.data(), line.data() + line.size());
    float x = e.screen.min.x;
    if (column == 1) x += (e.screen.size.x - extent.x) * 0.5f;
    if (column == 2) x += e.screen.size.x - extent.x;
    // Rounding puts glyphs on whole pixels, which keeps them sharp. Half of the extra line spacing
    // goes above the glyphs.
    const ImVec2 at(std::round(x), std::round(y + (lineHeight - px) * 0.5f));
    if (label.outline) {
      // The outline is four dark copies shifted left, right, up and down, drawn before the text so
      // that it lies on top. The shift grows with the size, 3 pixels at 48, and is at least 1. The
      // rim fades with the label's alpha.
      const float d = std::max(1.0f, px / 16);
      const ImU32 rim = packedColour(glm::vec4(0, 0, 0, 0.85f * color.a));
      for (const ImVec2 off : {ImVec2(-d, 0), ImVec2(d, 0), ImVec2(0, -d), ImVec2(0, d)}) {
        dl.AddText(font_, px, ImVec2(at.x + off.x, at.y + off.y), rim, line.data(), line.data() + line.size());
      }
    }
    dl.AddText(font_, px, at, packedColour(color), line.data(), line.data() + line.size());
    y += lineHeight;
  }
}

void UiRenderer::drawSlider(const UiElement& e, const Slider& s) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const glm::vec2 min = e.screen.min;
  const glm::vec2 size = e.screen.size;
  const bool vertical = s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
  // The size across the track. Half of it is the corner radius, which gives round ends, and the
  // handle is sized from it as well.
  const float thick = vertical ? size.x : size.y;
  const float f = s.normalizedValue();
  // Only a slider with a handle is dimmed when it is not interactable; one without a handle keeps
  // its full colours.
  const glm::vec4 dim = s.interactable || !s.showHandle ? glm::vec4(1) : glm::vec4(0.6f, 0.6f, 0.6f, 1);
  dl.AddRectFilled(im(min), im(min + size), packedColour(s.trackColor * dim), thick * 0.5f);
  glm::vec2 fillMin = min;
  glm::vec2 fillMax = min + size;
  // One edge of the fill moves with the value and the opposite one stays on the track's end. At
  // 0.25 on a track 200 wide, LeftToRight fills the left 50 pixels and RightToLeft the right 50.
  switch (s.direction) {
    case SliderDirection::LeftToRight: fillMax.x = min.x + size.x * f; break;
    case SliderDirection::RightToLeft: fillMin.x = fillMax.x - size.x * f; break;
    case SliderDirection::BottomToTop: fillMin.y = fillMax.y - size.y * f; break;
    case SliderDirection::TopToBottom: fillMax.y = min.y + size.y * f; break;
  }
  if (f > 0) dl.AddRectFilled(im(fillMin), im(fillMax), packedColour(s.fillColor * dim), thick * 0.5f);
  if (s.showHandle) {
    // The midpoint supplies the coordinate across the track; the switch then replaces the one
    // along it with the fill's moving edge. The handle is drawn even at zero, where the fill is
    // skipped.
    glm::vec2 handle = (fillMin + fillMax) * 0.5f;
    switch (s.direction) {
      case SliderDirection::LeftToRight: handle.x = fillMax.x; break;
      case SliderDirection::RightToLeft: handle.x = fillMin.x; break;
      case SliderDirection::BottomToTop: handle.y = fillMin.y; break;
      case SliderDirection::TopToBottom: handle.y = fillMax.y; break;
    }
    dl.AddCircleFilled(im(handle), thick * 0.85f, packedColour(s.handleColor * dim), 32);
    dl.AddCircle(im(handle), thick * 0.85f, packedColour(glm::vec4(0, 0, 0, 0.35f)), 32, std::max(1.0f, thick * 0.08f));
  }
}

void UiRenderer::drawJoystick(const UiElement& e, const Joystick& j) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const glm::vec2 c = e.screen.center();
  const float base = std::min(e.screen.size.x, e.screen.size.y) * 0.5f;
  // A range of zero or less falls back to half the element's width. The reach moves the handle's
  // centre, so at full deflection the handle can extend past the base.
  const float reach = (j.range > 0 ? j.range * e.scale : e.screen.size.x * 0.5f);
  dl.AddCircleFilled(im(c), base, packedColour(j.baseColor), 48);
  const glm::vec2 v = j.value();
  // The stick's y grows upward and the screen's downward, hence the minus: with a reach of 100, a
  // value of (0, 1) puts the handle 100 pixels above the centre.
  dl.AddCircleFilled(im(c + glm::vec2(v.x, -v.y) * reach), base * 0.42f, packedColour(j.handleColor), 48);
}

// A field has two forms. While focused and interactable it is an ImGui text box that takes typing;
// otherwise its text or placeholder is simply painted. Both share the background, text size and
// left padding, so the text does not jump sideways when focus changes.
void UiRenderer::drawField(UiService& ui, const UiElement& e, InputField& field) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const glm::vec2 min = e.screen.min;
  const glm::vec2 size = e.screen.size;
  const glm::vec4 dim = field.interactable ? glm::vec4(1) : glm::vec4(0.7f, 0.7f, 0.7f, 1);
  dl.AddRectFilled(im(min), im(min + size), packedColour(field.backgroundColor * dim), size.y * 0.15f);
  const float px = field.fontSize * e.scale;
  const float pad = px * 0.4f;
  if (ui.focusedField() == &field && field.interactable) {
    dl.AddRect(im(min), im(min + size), packedColour(glm::vec4(0.95f, 0.6f, 0.15f, 1)), size.y * 0.15f, 0,
               std::max(1.0f, 3 * e.scale));
    // ImGui edits this copy, and the result goes back through setText, so the component's text is
    // changed in one place. The filter points at the same copy.
    std::string buffer = field.text;
    LimitFilter filter{&buffer, field.characterLimit};
    // The widget label is the same for all fields, so the field's address makes the ID unique and
    // ImGui keeps their cursors and selections apart.
    ImGui::PushID(&field);
    // Scales the window font to this field's pixel size. It must come before the cursor position
    // is set, since GetFontSize below relies on it to centre the line, and it is put back to 1
    // afterwards.
    ImGui::SetWindowFontScale(px / kFontPixels);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(field.textColor.r, field.textColor.g, field.textColor.b, field.textColor.a));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::SetCursorScreenPos(ImVec2(min.x + pad, min.y + (size.y - ImGui::GetFontSize()) * 0.5f));
    ImGui::PushItemWidth(size.x - 2 * pad);
    // True on the first frame of editing and when focus jumps from one field to another. Clearing
    // the flag makes the new field ask for keyboard focus.
    if (activeField_ != &field) {
      fieldWasActive_ = false;
      // Phones show their on-screen keyboard while text input is on.
      if (window_ != nullptr) SDL_StartTextInput();
    }
    activeField_ = &field;
    // Focus is asked for until ImGui reports the box active, and again if it loses activity while
    // UiService still names the field as focused. The request applies to the next widget, so it
    // must stay directly before InputText.
    if (!fieldWasActive_) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("##text", &buffer,
                                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCharFilter,
                                          limitCharacters, &filter);
    // IsItemActive speaks of the last widget submitted, so nothing may be drawn through ImGui
    // widgets between the text box and this line.
    fieldWasActive_ = ImGui::IsItemActive();
    ImGui::PopItemWidth();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();
    // The text is stored every frame, not just on Enter, and before endEditing, so that the last
    // characters are in the field when editing ends.
    field.setText(buffer);
    if (entered) ui.endEditing();
    return;
  }
  const bool empty = field.text.empty();
  const std::string& shown = empty ? field.placeholder : field.text;
  if (shown.empty()) return;
  const glm::vec4 color = (empty ? field.placeholderColor : field.textColor) * dim;
  // Text longer than the field is cut at its edges here, where no text box scrolls it.
  dl.PushClipRect(im(min), im(min + size), true);
  dl.AddText(font_, px, ImVec2(min.x + pad, min.y + (size.y - px) * 0.5f), packedColour(color), shown.c_str());
  dl.PopClipRect();
}

void UiRenderer::drawPadFocus(const UiElement& e) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  // At scale 1 the line's middle is 8 pixels outside the button and the line is 8 thick, so it
  // covers about 4 to 12 pixels outside and leaves a gap. The thickness never falls below 4
  // pixels.
  const float grow = 8 * e.scale;  // the ring's middle, outside the button
  const float thickness = std::max(4.0f, 8 * e.scale);
  dl.AddRect(im(e.screen.min - glm::vec2(grow)), im(e.screen.max() + glm::vec2(grow)),
             packedColour(glm::vec4(1, 0.92f, 0.55f, 1)), 14 * e.scale, 0, thickness);
}

void UiRenderer::drawShortcut(const UiElement& e, const Button& b) {
  // Nothing is drawn unless hints are on and at least one of key and controller button is set.
  // Both optionals may be empty, so each is tested again before it is read.
  if (!b.showShortcut || (!b.shortcut && !b.padButton)) return;
  // The key, then the controller button: "Return · A".
  std::string hint = b.shortcut ? std::string(keyName(*b.shortcut)) : std::string();
  if (b.padButton) hint += (hint.empty() ? "" : " \xC2\xB7 ") + padButtonLabel(*b.padButton);
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  // The smaller of a fixed scaled size and 30% of the button's height, so the hint stays small on
  // low buttons: at scale 1, a height of 60 gives 18 pixels, not 26.
  const float px = std::min(26.0f * e.scale, e.screen.size.y * 0.3f);
  const ImVec2 extent = font_->CalcTextSizeA(px, FLT_MAX, 0, hint.c_str());
  const float pad = px * 0.25f;
  // The button's top right corner. The box grows left and down from it, as wide as the text plus a
  // pad on either side.
  const glm::vec2 max(e.screen.max().x, e.screen.min.y);
  const ImVec2 boxMin(max.x - extent.x - 2 * pad, max.y);
  const ImVec2 boxMax(max.x, max.y + extent.y + pad);
  dl.AddRectFilled(boxMin, boxMax, packedColour(glm::vec4(0, 0, 0, b.interactable ? 0.6f : 0.3f)), pad);
  dl.AddText(font_, px, ImVec2(boxMin.x + pad, boxMin.y + pad * 0.5f),
             packedColour(glm::vec4(1, 1, 1, b.interactable ? 0.95f : 0.5f)), hint.c_str());
}

namespace {

// Text centred in a rectangle (one line), or wrapped from its top-left corner.
void centredText(ImDrawList& dl, ImFont* font, float px, const UiRect& r, ImU32 col, const std::string& text) {
  // Measured without a width limit, as one line. Text wider than the rectangle sticks out equally
  // on both sides, and nothing here clips it.
  const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0, text.c_str());
  dl.AddText(font, px, ImVec2(r.min.x + (r.size.x - extent.x) * 0.5f, r.min.y + (r.size.y - extent.y) * 0.5f), col,
             text.c_str());
}

const glm::vec4 kAdvertTag{0.98f, 0.78f, 0.2f, 1};  // the "Ad" mark's colour

}  // namespace

// Banners come first so that a full-screen advert covers them. drawFullScreen needs a current
// advert, which is tested here and not there.
void UiRenderer::drawAds(const AdOverlay& ads, glm::vec2 window) {
  for (const auto& [id, strip] : ads.banners()) drawBanner(strip.position, strip.text, ads.bannerPicture(), window);
  if (ads.current()) drawFullScreen(ads, window);
}

void UiRenderer::drawBanner(int position, const std::string& text, const std::string& pictureName, glm::vec2 window) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const UiRect r = AdOverlay::bannerRect(position, window);
  const float h = r.size.y;
  dl.AddRectFilled(im(r.min), im(r.max()), packedColour(glm::vec4(0.1f, 0.07f, 0.05f, 0.95f)), h * 0.12f);
  dl.AddRect(im(r.min), im(r.max()), packedColour(kAdvertTag), h * 0.12f, 0, std::max(1.0f, h * 0.03f));
  // A picture of the game on the left, the text beside it, the "Ad" mark in the corner.
  const glm::vec2 picMin = r.min + glm::vec2(h * 0.1f);
  // The picture area is four fifths of the banner's height, in a 4:3 shape: a height of 100 gives
  // about 107 by 80. The space stays reserved even if no picture can be drawn.
  const glm::vec2 picSize(h * 0.8f * 4 / 3, h * 0.8f);
  if (const Picture* picture = pictureName.empty() ? nullptr : pictures_.get(pictureName)) {
    dl.PushClipRect(im(picMin), im(picMin + picSize), true);
    picture->draw(dl, font_, picMin, picSize, glm::vec4(1));
    dl.PopClipRect();
  }
  // The text starts 0.2 of the height after the picture and ends 0.4 before the right edge. On a
  // banner 600 wide and 100 high it runs from about 137 to 560.
  const UiRect textRect{glm::vec2(picMin.x + picSize.x + h * 0.2f, r.min.y), glm::vec2(r.max().x - picMin.x - picSize.x - h * 0.6f, h)};
  const float px = h * 0.3f;
  // Measured with the same wrap width as it is drawn with, so the block is centred vertically
  // however many lines it takes. Changing one width without the other would move it off centre.
  const ImVec2 extent = font_->CalcTextSizeA(px, FLT_MAX, textRect.size.x, text.c_str());
  dl.AddText(font_, px, ImVec2(textRect.min.x, textRect.min.y + (h - extent.y) * 0.5f), packedColour(glm::vec4(1, 0.92f, 0.75f, 1)),
             text.c_str(), nullptr, textRect.size.x);
  const float tag = h * 0.22f;
  dl.AddRectFilled(ImVec2(r.max().x - tag * 1.9f, r.min.y), ImVec2(r.max().x, r.min.y + tag * 1.2f), packedColour(kAdvertTag), h * 0.08f);
  dl.AddText(font_, tag, ImVec2(r.max().x - tag * 1.6f, r.min.y + tag * 0.1f), packedColour(glm::vec4(0.1f, 0.07f, 0.05f, 1)), "Ad");
}

// Draws a dark sheet over the window, then the card and its contents on top. Positions come from
// the shared layout, and lengths written as numbers here are multiplied by its scale. Requires a
// current advert, because the pointer is dereferenced at once.
void UiRenderer::drawFullScreen(const AdOverlay& ads, glm::vec2 window) {
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  const ads::AdShowing& showing = *ads.current();
  const AdOverlay::HouseAdvert& advert = ads.currentHouseAdvert();
  const AdOverlay::FullScreenLayout l = AdOverlay::fullScreenLayout(window);
  const float s = l.scale;
  dl.AddRectFilled(ImVec2(0, 0), im(window), packedColour(glm::vec4(0, 0, 0, 0.88f)));
  dl.AddRectFilled(im(l.card.min), im(l.card.max()), packedColour(glm::vec4(0.13f, 0.09f, 0.07f, 1)), 36 * s);
  dl.AddRect(im(l.card.min), im(l.card.max()), packedColour(kAdvertTag), 36 * s, 0, 4 * s);

  // An advert without a usable picture gets a plain coloured panel, so the card has no hole in it.
  if (const Picture* picture = advert.picture.empty() ? nullptr : pictures_.get(advert.picture)) {
    dl.PushClipRect(im(l.picture.min), im(l.picture.max()), true);
    picture->draw(dl, font_, l.picture.min, l.picture.size, glm::vec4(1));
    dl.PopClipRect();
  } else {
    dl.AddRectFilled(im(l.picture.min), im(l.picture.max()), packedColour(glm::vec4(0.6f, 0.25f, 0.08f, 1)), 24 * s);
  }
  dl.AddText(font_, 84 * s, im(l.title.min), packedColour(glm::vec4(1, 0.85f, 0.45f, 1)), advert.title.c_str(), nullptr, l.title.size.x);
  dl.AddText(font_, 46 * s, im(l.text.min), packedColour(glm::vec4(0.95f, 0.92f, 0.86f, 1)), advert.text.c_str(), nullptr, l.text.size.x);
  // The "Ad" mark over the card's corner.
  dl.AddRectFilled(im(l.card.min + glm::vec2(40, -22) * s), im(l.card.min + glm::vec2(140, 40) * s), packedColour(kAdvertTag), 12 * s);
  // The same rectangle as the mark just drawn, given as position and size: from (40, -22) to (140,
  // 40) is 100 by 62. Change both together or the letters leave the middle.
  centredText(dl, font_, 40 * s, UiRect{l.card.min + glm::vec2(40, -22) * s, glm::vec2(100, 62) * s},
              packedColour(glm::vec4(0.1f, 0.07f, 0.05f, 1)), "Ad");

  // The countdown to the advert's end, as a shrinking ring and whole seconds.
  const double left = showing.secondsLeft();
  // The floor keeps the division below from being by zero for an advert without a length.
  const double length = std::max(showing.content().lengthSeconds, 1e-3);
  const ImVec2 c = im(l.countdown.center());
  const float radius = l.countdown.size.y * 0.5f;
  dl.AddCircleFilled(c, radius, packedColour(glm::vec4(0, 0, 0, 0.6f)), 48);
  if (left > 0) {
    // The arc runs clockwise from the top and covers the share of time left: 5 seconds of 20 give
    // 90 degrees, a quarter ring.
    dl.PathArcTo(c, radius - 4 * s, sweepAngle(0), sweepAngle(static_cast<float>(360 * left / length)), 48);
    dl.PathStroke(packedColour(kAdvertTag), 0, 6 * s);
    // Rounded up, so 4.2 seconds read as 5 and "0" is not shown until the time has run out.
    centredText(dl, font_, 48 * s, l.countdown, packedColour(glm::vec4(1)), std::to_string(static_cast<int>(std::ceil(left))));
  } else {
    centredText(dl, font_, 48 * s, l.countdown, packedColour(glm::vec4(0.6f, 1, 0.6f, 1)), "0");
  }

  if (showing.closeAllowed()) {
    // Closing now would lose the reward, so the cross is drawn in red instead of the dark ink.
    const bool early = showing.content().rewarded && !showing.watchedToEnd();
    dl.AddRectFilled(im(l.close.min), im(l.close.max()), packedColour(glm::vec4(1, 1, 1, 0.92f)), 18 * s);
    const glm::vec2 m = l.close.center();
    const float d = 24 * s;
    const ImU32 ink = packedColour(early ? glm::vec4(0.55f, 0.1f, 0.08f, 1) : glm::vec4(0.1f, 0.07f, 0.05f, 1));
    dl.AddLine(im(m - glm::vec2(d)), im(m + glm::vec2(d)), ink, 8 * s);
    dl.AddLine(im(m + glm::vec2(d, -d)), im(m + glm::vec2(-d, d)), ink, 8 * s);
    // The key name sits in a strip directly below the close button, as wide as the button.
    centredText(dl, font_, 26 * s, UiRect{glm::vec2(l.close.min.x, l.close.max().y), glm::vec2(l.close.size.x, 34 * s)},
                packedColour(glm::vec4(0.85f, 0.82f, 0.75f, 1)), "Esc");
  }
  if (showing.content().rewarded) {
    // The finished state is tested first, because closing may be allowed by then too and the
    // reward message must win. The middle text warns that closing is possible but costs the
    // reward.
    const char* note = showing.watchedToEnd() ? "Reward earned! You can close the advert now."
                       : showing.closeAllowed() ? "Watch to the end for your reward. Closing now gives no reward."
                                                : "Watch to the end for your reward.";
    centredText(dl, font_, 44 * s, l.footer, packedColour(showing.watchedToEnd() ? glm::vec4(0.6f, 1, 0.6f, 1) : glm::vec4(1, 0.9f, 0.6f, 1)), note);
  } else if (!showing.closeAllowed()) {
    centredText(dl, font_, 40 * s, l.footer, packedColour(glm::vec4(0.8f, 0.78f, 0.72f, 1)), "The advert can be closed in a moment.");
  }
}

}  // namespace platform
