// Single-line input fields: typing, the IME's composition, the caret and the limits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

// Edits one line of text and shows it through a separate text element. BeginEdit and EndEdit
// bracket a session; in between, HandleEditing applies each round of input to the text, the caret
// and the IME composition, Refresh copies the result to the text element and slides it, and
// DrawOverlay paints the caret from the same measurements. The caret is a byte offset that has to
// stay on a UTF-8 character boundary. Any change to the text, caret or composition needs a Refresh
// to become visible.
UIText* TextOf(const Scene& scene, Handle h) {
  GameObject* o = scene.Get(h);
  return o ? o->GetComponent<UIText>() : nullptr;
}

float CanvasScale(const RectTransform& rt, const UISystem& sys) {
  const UICanvas* c = rt.canvas();
  return c ? c->ScaleFor(sys.screenSize()) : 1;
}

// Clicks, sliding and caret drawing all measure at this size, so they agree on where a character
// lies.
int PixelSize(const UIText& t, float k) { return std::max(1, static_cast<int>(std::lround(t.fontSize * k))); }

}  // namespace

// Room counts code points, not bytes, and rejected characters use none of it.
std::string UIInputField::Filter(std::string_view typed, std::size_t room) const {
  std::string out;
  std::size_t added = 0;
  for (std::size_t i = 0; i < typed.size() && added < room;) {
    const char32_t cp = utf8::Next(typed, i);
    // One line: line breaks and other control characters are never part of the text.
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;
    if (contentType == ContentType::Integer) {
      // A minus must open the insertion, with the caret at 0 and no minus already leading the
      // text. A second one in the same input fails on out.empty().
      const bool minusOk = cp == U'-' && caret_ == 0 && out.empty() && (text_.empty() || text_[0] != '-');
      if (!(cp >= U'0' && cp <= U'9') && !minusOk) continue;
    } else if (contentType == ContentType::Alphanumeric) {
      const bool ok = (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
      if (!ok) continue;
    }
    utf8::Append(out, cp);
    ++added;
  }
  return out;
}

void UIInputField::SetTextWithoutNotify(std::string_view t) {
  // Cleared before filtering because Filter looks at the current text and caret: with "-5" still
  // in place, a new "-7" would lose its minus.
  text_.clear();
  caret_ = 0;
  text_ = Filter(t, characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : std::numeric_limits<std::size_t>::max());
  caret_ = text_.size();
  Refresh();
}

void UIInputField::SetText(std::string_view t) {
  const std::string old = text_;
  SetTextWithoutNotify(t);
  // Compared after filtering, so input that filters down to the old text raises no event.
  if (text_ != old) onValueChanged.Invoke(text_);
}

void UIInputField::SetCaret(std::size_t byteOffset) {
  // Continuation bytes have the form 10xxxxxx, so offset 1 in a two-byte character steps back to
  // 0.
  caret_ = std::min(byteOffset, text_.size());
  // Never inside a character.
  while (caret_ > 0 && caret_ < text_.size() && (static_cast<unsigned char>(text_[caret_]) & 0xC0) == 0x80) --caret_;
  blinkStart_ = now_;
  Refresh();
}

void UIInputField::BeginEdit() {
  if (editing_ || !IsInteractable() || !gameObject().activeInHierarchy()) return;
  editing_ = true;
  caret_ = text_.size();
  composition_.clear();
  if (UISystem* sys = system()) {
    // Both clocks start equal, so the caret is visible from the first moment.
    now_ = blinkStart_ = sys->realTime();
    sys->NotifyEditing(this, true);
  }
  Refresh();
}

void UIInputField::EndEdit() {
  if (!editing_) return;
  // Cleared before anyone is told, so a listener that calls EndEdit again returns at once.
  editing_ = false;
  composition_.clear();
  if (UISystem* sys = system()) sys->NotifyEditing(this, false);
  Refresh();
  onEndEdit.Invoke(text_);
}

void UIInputField::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable()) return;
  BeginEdit();
  // Put the caret at the character boundary nearest to the press.
  UISystem* sys = system();
  UIText* t = TextOf(scene(), textComponent);
  // BeginEdit may have refused, for example on an inactive object.
  if (!sys || !t || !editing_) return;
  const float k = CanvasScale(t->rectTransform(), *sys);
  const RectF box = t->rectTransform().screenRect();
  // Undoes the element's scale and the slide to get a position within the text. With the box at
  // 100, scale 2, slide -30 and k = 1, a press at 140 gives 20 + 30 = 50.
  const float x = (e.position.x - box.x) / std::max(t->rectTransform().computed().scale.x, 1e-4f) - t->drawOffset.x * k;
  const int px = PixelSize(*t, k);
  std::size_t best = 0;
  float bestDist = std::fabs(x);
  for (std::size_t i = 0; i < text_.size();) {
    utf8::Next(text_, i);
    // Measures the whole prefix, as the caret drawing does, instead of adding up single
    // characters. With boundaries at 0, 10 and 22, x = 17 picks 22; a tie keeps the earlier one.
    const float w = sys->measurer().Measure(std::string_view(text_).substr(0, i), px).x;
    if (std::fabs(x - w) < bestDist) {
      bestDist = std::fabs(x - w);
      best = i;
    }
  }
  SetCaret(best);
}

void UIInputField::HandleEditing(const Input& input, double realTime) {
  now_ = realTime;
  bool changed = false, moved = false;
  const std::string& typed = input.TextTyped();
  if (!typed.empty()) {
    const std::size_t used = utf8::CountCodePoints(text_);
    // Text already at or over the limit gives 0, as the unsigned subtraction would otherwise wrap
    // to a huge room.
    const std::size_t room = characterLimit > 0
                                 ? (used < static_cast<std::size_t>(characterLimit) ? characterLimit - used : 0)
                                 : std::numeric_limits<std::size_t>::max();
    const std::string add = Filter(typed, room);
    if (!add.empty()) {
      text_.insert(caret_, add);
      caret_ += add.size();
      changed = true;
    }
  }
  const bool composing = !input.Composition().empty();
  if (input.Composition() != composition_) {
    composition_ = input.Composition();
    moved = true;
  }
  // While the IME composes, editing keys belong to it.
  if (!composing) {
    if (input.KeyPressed(Key::Backspace) && caret_ > 0) {
      // Removes a whole code point, which may be several bytes.
      const std::size_t p = utf8::PrevBoundary(text_, caret_);
      text_.erase(p, caret_ - p);
      caret_ = p;
      changed = true;
    }
    if (input.KeyPressed(Key::Delete) && caret_ < text_.size()) {
      std::size_t n = caret_;
      utf8::Next(text_, n);
      text_.erase(caret_, n - caret_);
      changed = true;
    }
    if (input.KeyPressed(Key::Left) && caret_ > 0) {
      caret_ = utf8::PrevBoundary(text_, caret_);
      moved = true;
    }
    if (input.KeyPressed(Key::Right) && caret_ < text_.size()) {
      utf8::Next(text_, caret_);
      moved = true;
    }
    if (input.KeyPressed(Key::Home)) {
      caret_ = 0;
      moved = true;
    }
    if (input.KeyPressed(Key::End)) {
      caret_ = text_.size();
      moved = true;
    }
  }
  if (changed || moved) {
    blinkStart_ = now_;  // the caret shows while the player types
    Refresh();
  }
  // Raised once per call however many edits it made, and after Refresh, so listeners find the
  // display up to date.
  if (changed) onValueChanged.Invoke(text_);
  // Comes last, so onEndEdit follows the final onValueChanged. Enter and Escape both keep the
  // text, and during composition neither ends the edit.
  if (!composing && (input.KeyPressed(Key::Enter) || input.KeyPressed(Key::Escape))) EndEdit();
}

void UIInputField::Refresh() {
  UIText* t = TextOf(scene(), textComponent);
  if (t) {
    t->richText = false;  // what the player types is shown as typed
    t->horizontalOverflow = UIText::HorizontalOverflow::Overflow;
    // The composition is spliced in at the caret for display and stays out of text_.
    t->text = editing_ ? text_.substr(0, caret_) + composition_ + text_.substr(caret_) : text_;
  }
  if (GameObject* p = scene().Get(placeholder)) p->SetActive(text_.empty() && composition_.empty());
  // Keep the caret in view: slide a long text left.
  UISystem* sys = system();
  if (!t || !sys) return;
  if (!editing_) {
    t->drawOffset = {};
    return;
  }
  const float k = CanvasScale(t->rectTransform(), *sys);
  const int px = PixelSize(*t, k);
  const float caretX = sys->measurer().Measure(text_.substr(0, caret_) + composition_, px).x / k;
  const float width = t->rectTransform().size().x;
  float offset = t->drawOffset.x;
  // Moves just far enough to show the caret. With width 100, caret width 2 and the caret at 130,
  // the offset becomes -32; moving the caret back to 20 then gives -12, so the offset becomes -20.
  if (caretX + offset > width - caretWidth) offset = width - caretWidth - caretX;
  if (caretX + offset < 0) offset = -caretX;
  t->drawOffset.x = std::min(0.0f, offset);
}

void UIInputField::DrawOverlay(const DrawContext& ctx) {
  if (!editing_) return;
  UIText* t = TextOf(scene(), textComponent);
  UISystem* sys = system();
  if (!t || !sys || !t->gameObject().activeInHierarchy()) return;
  const RectTransform& trt = t->rectTransform();
  const RectF box = trt.ComputedScreenRect();
  const float k = ctx.canvasScale;
  const Vec2 s = trt.computed().scale;
  const int px = PixelSize(*t, k);
  TextMeasurer& m = sys->measurer();
  const float lineH = static_cast<float>(m.LineHeight(px));
  const float before = m.Measure(text_.substr(0, caret_), px).x;
  const float after = composition_.empty() ? before : m.Measure(text_.substr(0, caret_) + composition_, px).x;
  const float x0 = box.x + (t->drawOffset.x * k) * s.x;
  // The box height is brought back to unscaled pixels to compare with the line height, then the
  // result is scaled again.
  const float top = box.y + ((box.h / s.y - lineH) * AlignY(t->alignment)) * s.y;
  Color c = caretColor;
  c.a = static_cast<std::uint8_t>(c.a * ctx.alpha);
  if (!composition_.empty()) {
    // The IME's text is not part of the text yet: underlined under the caret.
    const float thick = std::max(1.0f, 2 * k * s.y);
    ctx.renderer.FillRect({x0 + before * s.x, top + lineH * s.y - thick, (after - before) * s.x, thick}, c);
  }
  // One second per cycle, shown in the first half: visible at 0.3, hidden at 0.7, visible again at
  // 1.2.
  const bool blinkOn = std::fmod(now_ - blinkStart_, 1.0) < 0.5;
  if (blinkOn) ctx.renderer.FillRect({x0 + after * s.x, top, std::max(1.0f, caretWidth * k * s.x), lineH * s.y}, c);
}

}  // namespace engine::ui
