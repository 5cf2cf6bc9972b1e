// How readable the texts shown are: each text's colour against the picture drawn behind it,
// as WCAG measures contrast. The screen is drawn once with its texts hidden; the colour behind
// a text is the median of that drawing over the text's box.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace screenstest {

// Relative luminance of an sRGB colour.
inline double Luminance(double r, double g, double b) {
  auto lin = [](double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

inline double ContrastRatio(double l1, double l2) {
  if (l1 < l2) std::swap(l1, l2);
  return (l1 + 0.05) / (l2 + 0.05);
}

struct TextContrast {
  std::string path, text;
  double ratio = 0, needed = 0;
};

// Texts of 48 canvas units and more (titles, big numbers) need 3:1, the others 4.5:1.
inline constexpr float kLargeTextSize = 48;

// Every shown text with words or numbers under `root`, with its contrast. Draws one frame.
inline std::vector<TextContrast> MeasureTextContrast(engine::Engine& engine, engine::Renderer& renderer,
                                                     engine::GameObject& root, engine::Color background = {40, 60, 90, 255}) {
  std::vector<engine::ui::UIText*> texts;
  std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    // Words and numbers; a lone symbol (a star, an arrow) is a picture drawn with the font.
    auto hasWords = [](const std::string& s) {
      return std::any_of(s.begin(), s.end(), [](char ch) {
        const unsigned char u = static_cast<unsigned char>(ch);
        return u >= 0x80 || std::isalnum(u);
      }) && s.find("\xe2\x98\x85") == std::string::npos && s.find("\xe2\x96\xb6") == std::string::npos;
    };
    if (auto* t = o.GetComponent<engine::ui::UIText>(); t && t->color.a > 0 && hasWords(t->text))
      texts.push_back(t);
    for (engine::Handle h : o.children())
      if (engine::GameObject* c = engine.scene().Get(h)) walk(*c);
  };
  walk(root);

  // The picture behind: the screen drawn with the texts see-through.
  std::vector<std::uint8_t> alpha;
  for (auto* t : texts) {
    alpha.push_back(t->color.a);
    t->color.a = 0;
  }
  renderer.Clear(background);
  engine.Frame(0);
  engine::Image behind;
  renderer.ReadPixels(behind);
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->color.a = alpha[i];

  std::vector<TextContrast> out;
  for (auto* t : texts) {
    engine::RectF r = t->rectTransform().ComputedScreenRect();
    // Only the part a list's mask lets through is drawn: a text scrolled out of its list is
    // not read.
    for (engine::GameObject* o = engine.scene().Get(t->gameObject().parent()); o; o = engine.scene().Get(o->parent())) {
      auto* rt = o->GetComponent<engine::ui::RectTransform>();
      if (!rt || !rt->mask()) continue;
      const engine::RectF m = rt->ComputedScreenRect();
      const float left = std::max(r.x, m.x), top = std::max(r.y, m.y);
      const float right = std::min(r.x + r.w, m.x + m.w), bottom = std::min(r.y + r.h, m.y + m.h);
      r = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(behind.width, static_cast<int>(r.x + r.w)), y1 = std::min(behind.height, static_cast<int>(r.y + r.h));
    if (x1 <= x0 || y1 <= y0) continue;  // off screen or clipped away: nothing to read
    std::vector<double> lum;
    std::vector<std::array<double, 3>> rgb;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = &behind.rgba[(static_cast<std::size_t>(y) * behind.width + x) * 4];
        rgb.push_back({double(p[0]), double(p[1]), double(p[2])});
      }
    // The median by luminance: a box's edge or a stray sparkle does not move it.
    std::sort(rgb.begin(), rgb.end(), [](const auto& a, const auto& b) {
      return Luminance(a[0], a[1], a[2]) < Luminance(b[0], b[1], b[2]);
    });
    const auto& bg = rgb[rgb.size() / 2];
    // A see-through text colour is blended over what is behind it.
    const double a = t->color.a / 255.0;
    const double tr = t->color.r * a + bg[0] * (1 - a), tg = t->color.g * a + bg[1] * (1 - a),
                 tb = t->color.b * a + bg[2] * (1 - a);
    TextContrast c;
    c.path = engine::ui::PathOf(t->gameObject());
    c.text = t->text;
    c.ratio = ContrastRatio(Luminance(tr, tg, tb), Luminance(bg[0], bg[1], bg[2]));
    c.needed = t->EffectiveFontSize() >= kLargeTextSize ? 3.0 : 4.5;
    out.push_back(c);
  }
  return out;
}

// The top of the tree `o` is in: its canvas, where windows opened over it draw too.
inline engine::GameObject& TopOf(engine::Engine& engine, engine::GameObject& o) {
  engine::GameObject* top = &o;
  while (engine::GameObject* p = engine.scene().Get(top->parent())) top = p;
  return *top;
}

// The texts below their needed contrast, one a line, for a failure message; empty when all read.
inline std::string Unreadable(const std::vector<TextContrast>& measured) {
  std::ostringstream s;
  for (const TextContrast& c : measured)
    if (c.ratio < c.needed)
      s << c.path << " \"" << c.text.substr(0, 40) << "\": " << c.ratio << ":1, needs " << c.needed << ":1\n";
  return s.str();
}

}  // namespace screenstest
