/*
 * Gives the widgets their behaviour and ties them to content. A new slider value or field text is
 * first normalised (rounded and clamped, or cleaned and cut), then compared with the stored one,
 * and the change event goes out only on a difference, after the member has been written. One UTF-8
 * decoder serves both the character count and the cleaning, so the two agree on what a character
 * is. The name tables, the key codecs and registerWidgets connect content names to enums, members
 * and operations.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace platform {

// The parameter has no name because only its type matters: it selects the overload for the enum.
std::span<const std::pair<std::string_view, TextAlignment>> enumNames(TextAlignment) {
  using A = TextAlignment;
  // Static storage is required, since the returned span points into this array after the call
  // ends. The size is written out, so a new enum value needs both a new entry and a larger count;
  // a count larger than the list would leave entries with empty names.
  static constexpr std::array<std::pair<std::string_view, A>, 9> names{{{"UpperLeft", A::UpperLeft},
                                                                        {"UpperCenter", A::UpperCenter},
                                                                        {"UpperRight", A::UpperRight},
                                                                        {"MiddleLeft", A::MiddleLeft},
                                                                        {"MiddleCenter", A::MiddleCenter},
                                                                        {"MiddleRight", A::MiddleRight},
                                                                        {"LowerLeft", A::LowerLeft},
                                                                        {"LowerCenter", A::LowerCenter},
                                                                        {"LowerRight", A::LowerRight}}};
  return names;
}

std::span<const std::pair<std::string_view, FillMethod>> enumNames(FillMethod) {
  static constexpr std::array<std::pair<std::string_view, FillMethod>, 3> names{
      {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}}};
  return names;
}

std::span<const std::pair<std::string_view, SliderDirection>> enumNames(SliderDirection) {
  using D = SliderDirection;
  static constexpr std::array<std::pair<std::string_view, D>, 4> names{{{"LeftToRight", D::LeftToRight},
                                                                        {"RightToLeft", D::RightToLeft},
                                                                        {"BottomToTop", D::BottomToTop},
                                                                        {"TopToBottom", D::TopToBottom}}};
  return names;
}

// Both refusals come before the event, so a refused press reaches no listener. The result tells
// the caller only that the press was accepted, not what the listeners did with it.
bool Button::press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

// Refusal outranks holding: a button made non-interactable while a pointer is down shows
// disabledColor, not pressedColor.
glm::vec4 Button::currentColor() const {
  if (!interactable) return disabledColor;
  return held ? pressedColor : normalColor;
}

// The declared kind has to match the float that setValue passes to invoke.
Slider::Slider() { onValueChanged.carries(ArgKind::Float); }

// The comparison uses the stored result, not the request. With wholeNumbers on and a value of 4,
// asking for 4.3 rounds back to 4 and raises nothing, so a drag within one step stays silent.
void Slider::setValue(float newValue) {
  const float before = value;
  setValueWithoutNotify(newValue);
  if (value != before) onValueChanged.invoke(value);
}

void Slider::setValueWithoutNotify(float newValue) {
  // Rounding comes before clamping, so the bounds have the last word: in a range of 0 to 10, 12.3
  // becomes 12 and then 10. Halves round away from zero.
  if (wholeNumbers) newValue = std::round(newValue);
  // std::clamp is undefined when the lower bound exceeds the upper, so with a reversed range the
  // value is stored unclamped.
  value = maxValue >= minValue ? std::clamp(newValue, minValue, maxValue) : newValue;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below; it reads as fraction 0.
  if (maxValue <= minValue) return 0;
  // For a range of -10 to 30, a value of 0 gives 10 / 40 = 0.25. The clamp matters because value
  // is a public member and can be written without passing through the setters.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Goes through setValue, so whole-number snapping still applies: 0.5 of a range of 0 to 5 is 2.5,
// stored as 3.
void Slider::setNormalizedValue(float fraction) {
  setValue(minValue + std::clamp(fraction, 0.0f, 1.0f) * (maxValue - minValue));
}

InputField::InputField() {
  onValueChanged.carries(ArgKind::String);
  onEndEdit.carries(ArgKind::String);
}

void InputField::setText(const std::string& newText) {
  // A zero or negative limit becomes 0, which utf8Clean takes as unlimited; casting a negative
  // number directly would give a huge size instead.
  std::string limited = utf8Clean(newText, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
  // Compared after cleaning, so a character typed past the limit is cut off again and raises no
  // event.
  if (limited == text) return;
  text = std::move(limited);
  onValueChanged.invoke(text);
}

namespace {
// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, past U+10FFFF).
size_t sequenceLength(std::string_view text, size_t i) {
  // Plain char may be signed, and a byte of 0x80 or more would then turn negative and pass the
  // ASCII test below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  size_t n = 0;
  std::uint32_t cp = 0;
  if (b < 0x80) return 1;
  // The lead byte's high bits give the length and its low bits start the code point. For C3 A9, n
  // is 2 and cp starts at 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
  if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1Fu; }
  else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0Fu; }
  else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07u; }
  else return 0;
  // Must precede the loop, which reads up to text[i + n - 1].
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80 decodes
  // to 0, below 0x80, so it is refused as overlong.
  static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}
}  // namespace

size_t utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = sequenceLength(text, i);
    // Only one byte is skipped, so a valid character right after a broken sequence is kept. In E2
    // 82 41 the first two bytes are dropped in turn and the "A" still counts.
    if (n == 0) { ++i; continue; }
    ++count;
    i += n;
  }
  return count;
}

std::string utf8Clean(std::string_view text, size_t maxCharacters) {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = sequenceLength(text, i);
    if (n == 0) { ++i; continue; }
    // Tested before appending, and whole sequences are appended, so the cut never splits a
    // character: "aéb" with a limit of 2 yields "aé", three bytes.
    if (maxCharacters > 0 && count == maxCharacters) break;
    out.append(text.substr(i, n));
    ++count;
    i += n;
  }
  return out;
}

namespace {

// Shared reader for optional names. Null and "" clear the value before the type check, so null is
// not reported as a wrong type; other non-strings and unknown names throw, with what naming the
// expected thing in the message.
template <class E>
void readName(const Json& j, std::optional<E>& out, std::optional<E> (*fromName)(std::string_view), const char* what) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    out.reset();
    return;
  }
  if (!j.is_string()) throw FieldError(std::string("expected the name of a ") + what + ", got " + jsonKind(j));
  out = fromName(j.get<std::string>());
  if (!out) throw FieldError(std::string("unknown ") + what + " \"" + j.get<std::string>() + "\"");
}

}  // namespace

void FieldCodec<std::optional<Key>>::read(const Json& j, std::optional<Key>& out, LoadContext&) {
  readName(j, out, &keyFromName, "key");
}

void FieldCodec<std::optional<PadButton>>::read(const Json& j, std::optional<PadButton>& out, LoadContext&) {
  readName(j, out, &padButtonFromName, "controller button");
}

// Runtime state set by the UI (held, focused) is left out. Fields bind data members directly, so
// writing Slider's value or InputField's text that way bypasses the setters: no clamping, cleaning
// or event. The SetValue and SetText operations do go through them.
void registerWidgets(TypeRegistry& registry) {
  registry.add<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("outline", &Text::outline);
  registry.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("filled", &Image::filled)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("cornerRadius", &Image::cornerRadius)
      .field("raycastTarget", &Image::raycastTarget)
      .op("SetSprite", &Image::setSprite)
      .op("SetFillAmount", &Image::setFillAmount);
  registry.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("pressedSprite", &Button::pressedSprite)
      .field("shortcut", &Button::shortcut)
      .field("padButton", &Button::padButton)
      .field("showShortcut", &Button::showShortcut)
      .op("Press", &Button::pressFromContent)
      .op("SetInteractable", &Button::setInteractable);
  registry.add<Slider>("Slider")
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("direction", &Slider::direction)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("trackColor", &Slider::trackColor)
      .field("fillColor", &Slider::fillColor)
      .field("handleColor", &Slider::handleColor)
      .field("showHandle", &Slider::showHandle)
      .op("SetValue", &Slider::setValue);
  registry.add<InputField>("InputField")
      .field("text", &InputField::text)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit)
      .field("placeholder", &InputField::placeholder)
      .field("fontSize", &InputField::fontSize)
      .field("textColor", &InputField::textColor)
      .field("placeholderColor", &InputField::placeholderColor)
      .field("backgroundColor", &InputField::backgroundColor)
      .op("SetText", &InputField::setText);
}

}  // namespace platform
