#pragma once
// Draws the laid-out UI with Dear ImGui into the current GL context: pictures, plain colours
// and fills, labels in the game's font, sliders, the joystick, and text fields (ImGui's text
// editing for the field being typed into). Created once a GL context exists; with an SDL window
// it also feeds ImGui the window's keyboard and text events (handleEvent).
//
// The font is a TrueType file looked up at run time: the setting "ui.font" when given, else
// DejaVu Sans from Debian's fonts-dejavu-core. A missing font is an error naming the places
// looked at (FontMissingError).

#include <filesystem>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/PictureLibrary.h"

struct ImFont;
struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace platform {

class World;
class UiService;
class Image;
class Text;
class Slider;
class Joystick;
class InputField;
class Button;
class AdOverlay;
struct UiElement;

class FontMissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UiRenderer {
 public:
  struct Options {
    SDL_Window* window = nullptr;      // null: no SDL backend (offscreen tests feed ImGui directly)
    void* glContext = nullptr;         // the window's SDL_GLContext
    bool gles = false;                 // the context is OpenGL ES 3.0 (else 3.3 core)
    std::filesystem::path contentDir;  // pictures live under <contentDir>/ui/pictures
    std::string font;                  // a TTF path; empty: look for DejaVu Sans
  };

  explicit UiRenderer(const Options& options);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Hands a window event to ImGui (keyboard, text, focus). Pointers are routed by UiService.
  void handleEvent(const SDL_Event& event);
  // One frame of UI, drawn over the current framebuffer.
  void draw(World& world, UiService& ui);

  [[nodiscard]] PictureLibrary& pictures() { return pictures_; }
  [[nodiscard]] ImGuiContext* context() const { return context_; }

  // The font file to use: `configured` when non-empty and present, else the first DejaVu Sans
  // found. FontMissingError when there is none.
  static std::filesystem::path findFont(const std::string& configured);

  static constexpr float kFontPixels = 48;  // the size the font is rasterised at

 private:
  void drawElement(UiService& ui, const UiElement& e);
  void drawImage(const UiElement& e, const Image& image);
  void drawText(const UiElement& e, const Text& label);
  void drawSlider(const UiElement& e, const Slider& slider);
  void drawJoystick(const UiElement& e, const Joystick& joystick);
  void drawField(UiService& ui, const UiElement& e, InputField& field);
  void drawShortcut(const UiElement& e, const Button& button);
  // The ring round the button the controller's D-pad has focused.
  void drawPadFocus(const UiElement& e);
  // The advert network's banners and full-screen advert, over everything else.
  void drawAds(const AdOverlay& ads, glm::vec2 window);
  void drawBanner(int position, const std::string& text, const std::string& picture, glm::vec2 window);
  void drawFullScreen(const AdOverlay& ads, glm::vec2 window);

  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  SDL_Window* window_ = nullptr;
  PictureLibrary pictures_;
  const void* activeField_ = nullptr;  // the field the ImGui text box edits
  bool fieldWasActive_ = false;        // that text box was active last frame
};

}  // namespace platform
