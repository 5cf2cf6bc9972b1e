// Pictures and texts.
#include <algorithm>
#include <cmath>

#include "engine/ui/Internal.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {

// Draws pictures and text as textured or solid rectangles sent to the renderer, dropping what lies
// outside the clip. A picture resolves its texture, fits its box and then takes one branch: whole,
// nine-slice, straight fill or pie. Text goes through Shape, which picks the font size and the
// visible lines; drawing and the effective-size query share it, while the preferred sizes ask the
// layout cache directly at the full font size. Layouts belong to that cache, so a layout pointer
// must be used before the next lookup. Sizes ending in k or scaled by it are screen pixels, the
// others canvas units.
constexpr float kPi = 3.14159265358979f;

Color WithAlpha(Color c, float alpha) {
  // Clamped before the narrowing cast, so 200 at alpha 1.5 gives 255 instead of wrapping 300 round
  // to 44.
  c.a = static_cast<std::uint8_t>(std::clamp(std::lround(c.a * alpha), 0L, 255L));
  return c;
}

// Whether a pixel box lies wholly outside the clip (nothing to draw).
bool Culled(const RectF& r, const RectF& clip) { return !Overlaps(r, clip); }

}  // namespace

// [SECTION] UIImage

TextureId UIImage::Resolve(const DrawContext& ctx) {
  const std::string& path = swapTexture.empty() ? texture : swapTexture;
  if (path.empty()) return {};
  // The cached handle holds for one path and one renderer. An empty handle also fails the test, so
  // a load that gave nothing is tried again on the next draw.
  if (path != loadedPath_ || loadedBy_ != &ctx.renderer || !loaded_) {
    loaded_ = ctx.renderer.LoadTexture(path);
    loadedPath_ = path;
    loadedBy_ = &ctx.renderer;
  }
  return loaded_;
}

Vec2 UIImage::NativeSize() const {
  const UISystem* sys = system();
  // Measures texture even while swapTexture is showing, so a state change does not alter the
  // native size.
  if (!sys || !sys->renderer() || texture.empty()) return {};
  Renderer& r = *sys->renderer();
  return r.TextureSize(r.LoadTexture(texture));
}

void UIImage::SetNativeSize() {
  const Vec2 n = NativeSize();
  // An unknown size leaves sizeDelta as it was, so a missing picture does not collapse the
  // element.
  if (n.x > 0 && n.y > 0) rectTransform().sizeDelta = n;
}

namespace {

// A vertical run within a column, -0.5 at the top edge of the image and 0.5 at the bottom; hi <=
// lo means empty.
struct Interval {
  float lo, hi;
};

// The part of the column at normalized x = X (the image spans -0.5..0.5 both ways) inside the
// sector from angle `start` over `span` <= pi (radians, clockwise on screen from +x).
bool ConvexSectorOnColumn(float X, float start, float span, Interval& out) {
  // A sector of at most half a turn is the overlap of two half-planes, one per edge ray, so each
  // ray just trims the column. For the top right quarter (start -pi/2, span pi/2), the column X =
  // 0.25 keeps -0.5..0, and X = -0.25 comes out empty.
  const Vec2 d0{std::cos(start), std::sin(start)};
  const Vec2 d1{std::cos(start + span), std::sin(start + span)};
  float lo = -0.5f, hi = 0.5f;
  // Both conditions read a * Y + b >= 0 along the column.
  auto apply = [&](float a, float b) {
    // The edge runs along the column, so Y has no say: the column passes whole or is emptied by
    // putting hi below lo. This also avoids dividing by almost zero.
    if (std::fabs(a) < 1e-6f) {
      if (b < -1e-6f) hi = lo - 1;
    } else if (a > 0) {
      lo = std::max(lo, -b / a);
    } else {
      // Dividing by a negative a turns the inequality round, so this bound is an upper one.
      hi = std::min(hi, -b / a);
    }
  };
  apply(d0.x, -d0.y * X);  // cross(d0, p) >= 0
  apply(-d1.x, X * d1.y);  // cross(p, d1) >= 0
  out = {lo, hi};
  return hi > lo;
}

}  // namespace

void UIImage::Draw(const DrawContext& ctx) {
  Color tint = WithAlpha(Multiply(color, stateTint), ctx.alpha);
  if (tint.a == 0) return;
  Renderer& r = ctx.renderer;
  const TextureId tex = Resolve(ctx);
  const Vec2 texSize = tex ? r.TextureSize(tex) : Vec2{};
  RectF dest = ctx.screenRect;
  if (dest.w <= 0 || dest.h <= 0 || Culled(dest, ctx.clip)) return;
  if (preserveAspect && texSize.x > 0 && texSize.y > 0) {
    // The smaller ratio makes both sides fit, and the pivot shares out the spare room. A 100x50
    // texture in a 200x200 box gets k = 2, becomes 200x100, and with pivot y 0.5 has 50 pixels
    // above it.
    const float k = std::min(dest.w / texSize.x, dest.h / texSize.y);
    const float w = texSize.x * k, h = texSize.y * k;
    dest = {dest.x + (dest.w - w) * rectTransform().pivot.x, dest.y + (dest.h - h) * rectTransform().pivot.y, w, h};
  }
  auto quad = [&](RectF src, RectF d) {
    // Nine-slice pieces with a zero border or a squeezed middle end here.
    if (d.w <= 0 || d.h <= 0) return;
    if (tex) {
      DrawTexture cmd;
      cmd.texture = tex;
      cmd.source = src;
      cmd.dest = d;
      cmd.tint = tint;
      r.Draw(cmd);
    } else {
      r.FillRect(d, tint);
    }
  };
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  const RectF whole{0, 0, texSize.x, texSize.y};

  if (type == Type::Filled && fill <= 0) return;
  // A full fill needs no cropping, and a sliced image without a texture has no corners to
  // preserve, so both are drawn as one piece.
  if (type == Type::Simple || (type == Type::Filled && fill >= 1) || (type == Type::Sliced && !tex)) {
    const float rotation = gameObject().local().rotation;
    // Needs its own command because quad passes neither angle nor pivot.
    if (tex && rotation != 0) {
      DrawTexture cmd;
      cmd.texture = tex;
      cmd.dest = dest;
      cmd.angle = -rotation;  // the object turns counter-clockwise; the screen angle is clockwise
      cmd.pivot = rectTransform().pivot;
      cmd.tint = tint;
      r.Draw(cmd);
    } else {
      quad(whole, dest);
    }
    return;
  }

  if (type == Type::Sliced) {
    const float kx = ctx.canvasScale * ctx.scale.x, ky = ctx.canvasScale * ctx.scale.y;
    // Borders are texture pixels in the source but canvas units on screen: a left border of 12 at
    // scale 2 covers 24 screen pixels and still reads 12 from the texture.
    float l = border.left * kx, rr = border.right * kx, t = border.top * ky, b = border.bottom * ky;
    // A box smaller than its corners shrinks the corners rather than overlapping them.
    if (l + rr > dest.w && l + rr > 0) {
      // Both sides shrink by one factor and keep their proportion: 30 and 10 in a box 20 wide
      // become 15 and 5, leaving no middle.
      const float k = dest.w / (l + rr);
      l *= k;
      rr *= k;
    }
    if (t + b > dest.h && t + b > 0) {
      const float k = dest.h / (t + b);
      t *= k;
      b *= k;
    }
    const float sx[4] = {0, border.left, texSize.x - border.right, texSize.x};
    const float sy[4] = {0, border.top, texSize.y - border.bottom, texSize.y};
    // Edges on whole pixels, shared by the pieces on both sides: pieces placed at fractional
    // edges are rounded one by one by the renderer and leave hairline gaps between them.
    const float dx[4] = {std::round(dest.x), std::round(dest.x + l), std::round(dest.x + dest.w - rr),
                         std::round(dest.x + dest.w)};
    const float dy[4] = {std::round(dest.y), std::round(dest.y + t), std::round(dest.y + dest.h - b),
                         std::round(dest.y + dest.h)};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        quad({sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
             {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
    return;
  }

  // Filled.
  if (fillMethod == FillMethod::Horizontal) {
    RectF d = dest, s = whole;
    // Box and source are cut by the same fraction, so the picture is uncovered rather than
    // squeezed. At fill 0.25 from the right, a 200 wide box draws its last 50 pixels with the last
    // quarter of the texture.
    d.w *= fill;
    s.w *= fill;
    if (fillOrigin == 1) {  // from the right
      d.x = dest.x + dest.w - d.w;
      s.x = whole.w - s.w;
    }
    quad(s, d);
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    RectF d = dest, s = whole;
    d.h *= fill;
    s.h *= fill;
    // Screen y grows downwards, so filling from the bottom has to move the start of both
    // rectangles.
    if (fillOrigin == 0) {  // from the bottom
      d.y = dest.y + dest.h - d.h;
      s.y = whole.h - s.h;
    }
    quad(s, d);
    return;
  }

  // Radial 360: one-pixel columns, each drawn as the one or two runs of it inside the pie.
  // The renderer draws rectangles only, and a cooldown pie is small.
  static const float kOriginAngle[4] = {kPi / 2, 0, -kPi / 2, kPi};
  // Angles run clockwise from +x because y points down, so origins 0 to 3 are bottom, right, top
  // and left.
  const float origin = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
  const float span = fill * 2 * kPi;
  // The sector test sweeps clockwise, so a counter-clockwise pie starts one span earlier and ends
  // at the origin.
  const float start = fillClockwise ? origin : origin - span;
  std::vector<DrawTexture> cmds;
  auto emit = [&](float x0, float x1, Interval iv) {
    // Whole pixels: neighbouring strips that round differently would leave a ragged edge.
    x0 = std::round(x0);
    x1 = std::round(x1);
    const float y0 = std::round(dest.y + (iv.lo + 0.5f) * dest.h), y1 = std::round(dest.y + (iv.hi + 0.5f) * dest.h);
    if (y1 <= y0 || x1 <= x0) return;
    const RectF d{x0, y0, x1 - x0, y1 - y0};
    if (!tex) {
      r.FillRect(d, tint);
      return;
    }
    DrawTexture cmd;
    cmd.texture = tex;
    // Taken from the rounded edges, not the exact ones, so each strip shows the part of the
    // picture that belongs under its pixels.
    cmd.source = {(x0 - dest.x) / dest.w * texSize.x, (y0 - dest.y) / dest.h * texSize.y, (x1 - x0) / dest.w * texSize.x,
                  (y1 - y0) / dest.h * texSize.y};
    cmd.dest = d;
    cmd.tint = tint;
    cmds.push_back(cmd);
  };
  const float left = std::floor(dest.x), right = std::ceil(dest.x + dest.w);
  for (float x = left; x < right; x += 1) {
    const float x0 = std::max(x, dest.x), x1 = std::min(x + 1, dest.x + dest.w);
    if (x1 <= x0) continue;
    // The column is tested at its centre. In a box 40 wide, the first full column gives 0.5 / 40 -
    // 0.5 = -0.4875.
    const float X = ((x0 + x1) * 0.5f - dest.x) / dest.w - 0.5f;
    Interval iv;
    if (span <= kPi) {
      if (ConvexSectorOnColumn(X, start, span, iv)) emit(x0, x1, iv);
    } else if (!ConvexSectorOnColumn(X, start + span, 2 * kPi - span, iv)) {
      emit(x0, x1, {-0.5f, 0.5f});
    } else {
      emit(x0, x1, {-0.5f, iv.lo});
      emit(x0, x1, {iv.hi, 0.5f});
    }
  }
  if (!cmds.empty()) r.DrawBatch(cmds.data(), cmds.size());
}

// [SECTION] UIText

namespace {

float CanvasScaleOf(const UIText& t) {
  const UISystem* sys = t.system();
  const UICanvas* c = t.rectTransform().canvas();
  if (!sys || !c) return 1;
  return c->ScaleFor(sys->screenSize());
}

}  // namespace

UIText::Shaped UIText::Shape(TextLayoutCache& cache, float pixelScale, Vec2 size) const {
  Shaped out;
  UISystem* sys = system();
  if (!sys) return out;
  TextMeasurer& m = sys->measurer();
  const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
  const float boxW = size.x * pixelScale, boxH = size.y * pixelScale;
  TextLayoutParams p;
  p.fontSize = fontSize;
  p.pixelScale = pixelScale;
  // At least 1, since 0 is what the unwrapped case passes; a box of no width must still wrap.
  p.wrapWidth = wrap ? std::max(boxW, 1.0f) : 0;
  p.lineSpacing = lineSpacing;
  p.rich = richText;
  out.fontSize = fontSize;
  if (bestFit && fontSize > minSize) {
    // The largest whole size, from minSize to fontSize, at which the text fits its box.
    auto fits = [&](float s) {
      TextLayoutParams q = p;
      q.fontSize = s;
      // Scales sizes set by tags along with the text: trying 20 for a font size of 40 gives 0.5.
      q.tagSizeScale = s / fontSize;
      const TextLayout& l = cache.Get(text, q, m);
      // Wrapped text counts as too wide once a word had to be broken; unwrapped text is measured
      // against the box. The half pixel absorbs rounding.
      const bool widthOk = wrap ? !l.brokeWord : l.width <= boxW + 0.5f;
      return widthOk && l.height <= boxH + 0.5f;
    };
    int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(fontSize));
    if (!fits(static_cast<float>(hi))) {
      while (lo < hi) {
        // Rounds up so that lo = mid makes progress; rounding down would loop forever at 10 and
        // 11. With 10..20 and 14 the largest fit, it tries 15, 12, 13, 14. If nothing fits, lo
        // stays at the rounded-up minimum, untested.
        const int mid = (lo + hi + 1) / 2;
        if (fits(static_cast<float>(mid))) lo = mid;
        else hi = mid - 1;
      }
      out.fontSize = static_cast<float>(lo);
    }
    p.fontSize = out.fontSize;
    p.tagSizeScale = out.fontSize / fontSize;
  }
  // Looked up again after the search, whose last trial may have been another size.
  out.layout = &cache.Get(text, p, m);
  const auto& lines = out.layout->lines;
  out.visibleLines = lines.size();
  if (verticalOverflow == VerticalOverflow::Truncate) {
    // Lines that do not fit are dropped whole; the first line always shows.
    std::size_t n = 0;
    while (n < lines.size() && (n == 0 || lines[n].y + lines[n].height <= boxH + 0.5f)) ++n;
    out.visibleLines = n;
  }
  // Counts the visible lines only, so truncated text is aligned by what is shown.
  out.height = out.visibleLines ? lines[out.visibleLines - 1].y + lines[out.visibleLines - 1].height : 0;
  return out;
}

float UIText::PreferredWidth() const {
  UISystem* sys = system();
  if (!sys) return 0;
  const float k = CanvasScaleOf(*this);
  TextLayoutParams p;
  p.fontSize = fontSize;
  p.pixelScale = k;
  p.lineSpacing = lineSpacing;
  p.rich = richText;
  // Laid out in screen pixels at the real scale, then divided back to canvas units.
  return sys->textCache().Get(text, p, sys->measurer()).width / k;
}

float UIText::PreferredHeightAt(float width) const {
  UISystem* sys = system();
  if (!sys) return 0;
  const float k = CanvasScaleOf(*this);
  TextLayoutParams p;
  p.fontSize = fontSize;
  p.pixelScale = k;
  p.wrapWidth = horizontalOverflow == HorizontalOverflow::Wrap ? std::max(width * k, 1.0f) : 0;
  p.lineSpacing = lineSpacing;
  p.rich = richText;
  return sys->textCache().Get(text, p, sys->measurer()).height / k;
}

float UIText::PreferredHeight() const { return PreferredHeightAt(rectTransform().size().x); }

float UIText::EffectiveFontSize() const {
  UISystem* sys = system();
  if (!sys || !bestFit) return fontSize;
  return Shape(sys->textCache(), CanvasScaleOf(*this), rectTransform().size()).fontSize;
}

void UIText::Draw(const DrawContext& ctx) {
  if (text.empty()) return;
  const Color base = WithAlpha(Multiply(color, stateTint), ctx.alpha);
  const float k = ctx.canvasScale;
  const Vec2 size = ctx.rect.computed().size;
  const Shaped sh = Shape(ctx.textCache, k, size);
  if (!sh.layout) return;
  // Nothing below looks the cache up again, so the layout stays where it is.
  const TextLayout& layout = *sh.layout;
  const float boxW = size.x * k, boxH = size.y * k;
  const float sx = ctx.scale.x, sy = ctx.scale.y;
  // Offsets stay unscaled here; the element's scale is applied once, when x and y are computed.
  // Text taller than its box gives a negative remainder and spills according to its alignment.
  const float top = (boxH - sh.height) * AlignY(alignment) + drawOffset.y * k;
  const bool crisp = std::fabs(sx - 1) < 1e-4f && std::fabs(sy - 1) < 1e-4f;
  for (std::size_t i = 0; i < sh.visibleLines; ++i) {
    const TextLine& line = layout.lines[i];
    const float left = (boxW - line.width) * AlignX(alignment) + drawOffset.x * k;
    for (const TextRun& run : line.runs) {
      float x = ctx.screenRect.x + (left + run.x) * sx;
      float y = ctx.screenRect.y + (top + line.y + run.yOffset) * sy;
      if (crisp) {
        x = std::round(x);
        y = std::round(y);
      }
      const RectF guess{x, y, run.width * sx, run.height * sy};
      // Tested with the layout's size before RenderText, so runs outside the clip cost no text
      // rendering.
      if (Culled(guess, ctx.clip)) continue;
      Vec2 texSize;
      const TextureId tex = ctx.renderer.RenderText(run.text, run.pixelSize, &texSize);
      if (!tex) continue;
      DrawTexture cmd;
      cmd.texture = tex;
      cmd.dest = {x, y, texSize.x * sx, texSize.y * sy};
      Color c = base;
      if (run.hasColor) {
        // A colour tag sets the colour; the element's alpha and fades still apply.
        c = run.color;
        // Adding 127 rounds to nearest: 128 * 127 / 255 is 63.75 and gives 64, where plain
        // division would give 63.
        c.a = static_cast<std::uint8_t>((run.color.a * base.a + 127) / 255);
      }
      cmd.tint = c;
      ctx.renderer.Draw(cmd);
    }
  }
}

}  // namespace engine::ui
