#include "screens/lobby/PreZhiDaoItem.h"

#include <algorithm>

#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "screens/lobby/ZhiDaoPanel.h"

namespace {

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// The markup tag that starts at `at`, or 0 when the '<' there opens none (a '<' with no '>'
// after it is a plain character).
std::size_t TagLength(const std::string& text, std::size_t at) {
  if (text[at] != '<') return 0;
  const std::size_t close = text.find('>', at);
  if (close == std::string::npos) return 0;
  const std::size_t nextOpen = text.find('<', at + 1);
  if (nextOpen != std::string::npos && nextOpen < close) return 0;
  return close - at + 1;
}

// A tag's name ("color" for "<color=#ff0000>" and "</color>") and whether it closes.
std::string TagName(std::string_view tag, bool& closing) {
  std::string_view inner = tag.substr(1, tag.size() - 2);
  closing = !inner.empty() && inner.front() == '/';
  if (closing) inner.remove_prefix(1);
  const std::size_t end = inner.find_first_of("= ");
  return std::string(inner.substr(0, end));
}

}  // namespace

// [SECTION] Typing

bool PreZhiDaoItem::TypesByCharacter(int languageCode) {
  return Localization_Text::LanguageOf(languageCode) != Localization_Text::Language::English;
}

double PreZhiDaoItem::TypingInterval(int languageCode) {
  return TypesByCharacter(languageCode) ? kChineseTypingInterval : kTypingInterval;
}

std::vector<std::string> PreZhiDaoItem::TypingSteps(const std::string& text, bool byCharacter) {
  std::vector<std::string> steps;
  std::string typed;
  std::vector<std::string> open;  // names of the tags opened and not yet closed
  std::size_t at = 0;
  auto takeTags = [&] {
    while (at < text.size()) {
      const std::size_t n = TagLength(text, at);
      if (n == 0) return;
      const std::string_view tag(text.data() + at, n);
      bool closing = false;
      const std::string name = TagName(tag, closing);
      if (!closing) {
        open.push_back(name);
      } else if (auto it = std::find(open.rbegin(), open.rend(), name); it != open.rend()) {
        open.erase(std::next(it).base());
      }
      typed.append(tag);
      at += n;
    }
  };
  while (at < text.size()) {
    takeTags();  // a tag goes with the piece after it
    if (at >= text.size()) break;
    if (byCharacter) {
      const std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[at])), text.size() - at);
      typed.append(text, at, n);
      at += n;
    } else {
      // A word and its space; a tag inside a word ends the piece there.
      while (at < text.size() && TagLength(text, at) == 0) {
        const char c = text[at];
        typed.push_back(c);
        ++at;
        if (c == ' ') break;
      }
    }
    // Tags that end the text come with its last piece.
    const std::size_t before = at;
    std::size_t probe = at;
    while (probe < text.size()) {
      const std::size_t n = TagLength(text, probe);
      if (n == 0) break;
      probe += n;
    }
    if (probe == text.size() && probe != before) takeTags();
    std::string shown = typed;
    for (auto it = open.rbegin(); it != open.rend(); ++it) shown += "</" + *it + ">";
    steps.push_back(std::move(shown));
  }
  // The last tick shows the text as it is written, even where its tags do not pair up.
  if (!steps.empty()) steps.back() = text;
  return steps;
}

std::string PreZhiDaoItem::ShuoMingTextOf(enZhiDao step) {
  switch (step) {
    case enZhiDao::MatchShuoMing:
      return Localization_Text::ZhiDaoMatchShuoMingText();
    case enZhiDao::RoundShuoMing:
      return Localization_Text::ZhiDaoRoundShuoMingText();
    case enZhiDao::RefreshShuoMing:
      return Localization_Text::ZhiDaoRefreshShuoMingText();
    case enZhiDao::SameSkillShuoMing:
      return Localization_Text::ZhiDaoSameSkillShuoMingText();
    default:
      return {};
  }
}

std::string PreZhiDaoItem::ShuoMingSuffixOf(enZhiDao step) {
  if (step == enZhiDao::SameSkillShuoMing) return Localization_Text::XuanZeGaiJiNengText();
  if (step == enZhiDao::MatchShuoMing) return Localization_Text::DianJiKaiShiGuanKaText();
  return Localization_Text::DianJiXiaYiBuText();
}

engine::Task PreZhiDaoItem::ShowShouMingTextIe() {
  const double interval = TypingInterval(GameDatas::settingData.language);
  const std::vector<std::string> steps =
      TypingSteps(ShuoMingTextOf(tempCurrentZhiDao), TypesByCharacter(GameDatas::settingData.language));
  shuoMingText->text.clear();
  for (const std::string& shown : steps) {
    shuoMingText->text = shown;
    co_await engine::Seconds(interval);
  }
  typingTask_ = {};
  FinishTyping();
}

void PreZhiDaoItem::FinishTyping() {
  if (typingTask_) {
    const engine::TaskId running = typingTask_;
    typingTask_ = {};
    engine().StopTask(running);
  }
  shuoMingText->text = ShuoMingTextOf(tempCurrentZhiDao) + ShuoMingSuffixOf(tempCurrentZhiDao);
  SetZhiDaoButton();
}

// [SECTION] Showing

void PreZhiDaoItem::InitData(enZhiDao step) {
  tempCurrentZhiDao = step;
  armed_ = false;
  gameObject().SetActive(true);
  if (panel_ && panel_->zhiDaoButtonFrameGo) panel_->zhiDaoButtonFrameGo->SetActive(false);
  // Until it is armed the guide button covers the screen and a tap only finishes the typing.
  if (panel_ && panel_->zhiDaoButton) {
    auto& rt = panel_->zhiDaoButton->rectTransform();
    const engine::Vec2 screen = panel_->layerGo ? engine::ui::RectOf(*panel_->layerGo)->size() : engine::Vec2{1080, 1920};
    rt.SetPoint({0, 0}, {1440, 2400}, {screen.x / 2, screen.y / 2});
  }
  bob_ = 0;
  towardTwo_ = true;
  FollowTarget();
  shouZhiPosition1 = shouZhiTransfrom->anchoredPosition;
  currentTargetPosition = shouZhiPosition2;
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = engine().StartTask(owner(), ShouZhiMoveIe());
  if (followTask_) engine().StopTask(followTask_);
  followTask_ = engine().StartTask(owner(), KeepOverTargetIe());
  if (isShuoMing) {
    if (typingTask_) engine().StopTask(typingTask_);
    typingTask_ = engine().StartTask(owner(), ShowShouMingTextIe());
  } else {
    shuoMingText->text = Localization_Text::ZhiDaoShouZhiShuoMingText();
    SetZhiDaoButton();
  }
}

bool PreZhiDaoItem::FollowTarget() {
  engine::GameObject* target = scene().Get(clickButtonGo);
  if (!target || !target->activeInHierarchy()) return false;
  engine::GameObject* from = scene().Get(shouZhiFromGo);
  if (!from || !from->activeInHierarchy()) from = target;
  const auto* rt = engine::ui::RectOf(*from);
  if (!rt) return false;
  const engine::RectF r = rt->canvasRect();
  // Below its target the finger points up; placed above, it turns to point down. Either way
  // it bobs toward the target.
  const float toward = shouZhiOffset.y < 0 ? 1.0f : -1.0f;
  if (auto* picture = shouZhiTransfrom->gameObject().GetComponent<engine::ui::UIImage>())
    picture->gameObject().SetLocalRotation(toward > 0 ? 180.0f : 0.0f);
  shouZhiPosition1 = {r.x + r.w * 0.5f + shouZhiOffset.x, r.y + r.h * 0.5f + shouZhiOffset.y};
  shouZhiPosition2 = {shouZhiPosition1.x, shouZhiPosition1.y + toward * kShouZhiBob};
  shouZhiTransfrom->anchoredPosition = {shouZhiPosition1.x, shouZhiPosition1.y + toward * bob_};
  return true;
}

engine::Task PreZhiDaoItem::ShouZhiMoveIe() {
  while (true) {
    // Bobs between its two positions, turning at each end.
    const float step = shouZhiMoveSpeed * engine().time().unscaledDeltaTime;
    bob_ = towardTwo_ ? std::min(kShouZhiBob, bob_ + step) : std::max(0.0f, bob_ - step);
    if (bob_ >= kShouZhiBob) towardTwo_ = false;
    if (bob_ <= 0) towardTwo_ = true;
    currentTargetPosition = towardTwo_ ? shouZhiPosition2 : shouZhiPosition1;
    const float toward = shouZhiPosition2.y > shouZhiPosition1.y ? 1.0f : -1.0f;
    shouZhiTransfrom->anchoredPosition = {shouZhiPosition1.x, shouZhiPosition1.y + toward * bob_};
    co_await engine::NextFrame();
  }
}

engine::Task PreZhiDaoItem::KeepOverTargetIe() {
  while (true) {
    // A target that went away (its screen closed, the piece was bought) leaves nothing to
    // guide: the entry goes and the watching task picks a target again.
    if (!FollowTarget() || !panel_ || (tempCurrentZhiDao == enZhiDao::OpenEquipment &&
                                       panel_->FindTarget(enZhiDao::OpenEquipment).target != clickButtonGo)) {
      followTask_ = {};
      if (panel_) panel_->HidePanel();
      co_return;
    }
    if (armed_ && panel_->zhiDaoButton) {
      engine::GameObject* target = scene().Get(clickButtonGo);
      if (target && target->GetComponent<engine::ui::UIButton>()) {
        const engine::RectF r = engine::ui::RectOf(*target)->canvasRect();
        panel_->zhiDaoButton->rectTransform().SetPoint({0, 0}, {r.w, r.h}, {r.x, r.y}, {0, 0});
      }
    }
    co_await engine::NextFrame();
  }
}

void PreZhiDaoItem::SetZhiDaoButton() {
  armed_ = true;
  if (!panel_ || !panel_->zhiDaoButton) return;
  engine::GameObject* target = scene().Get(clickButtonGo);
  const bool forwards = target && target->GetComponent<engine::ui::UIButton>();
  auto& rt = panel_->zhiDaoButton->rectTransform();
  if (forwards) {
    const engine::RectF r = engine::ui::RectOf(*target)->canvasRect();
    rt.SetPoint({0, 0}, {r.w, r.h}, {r.x, r.y}, {0, 0});
  } else {
    const engine::Vec2 screen = panel_->layerGo ? engine::ui::RectOf(*panel_->layerGo)->size() : engine::Vec2{1080, 1920};
    rt.SetPoint({0, 0}, {1440, 2400}, {screen.x / 2, screen.y / 2});
  }
  if (panel_->zhiDaoButtonFrameGo) panel_->zhiDaoButtonFrameGo->SetActive(forwards);
}

// [SECTION] The guided tap

void PreZhiDaoItem::OnGuideTap() {
  if (!IsShown()) return;
  if (IsTyping()) {
    FinishTyping();
    return;
  }
  if (armed_ && panel_) panel_->OnZhiDaoButtonClick();
}

void PreZhiDaoItem::HideEntry() {
  armed_ = false;
  bob_ = 0;
  if (shouZhiTransfrom) shouZhiTransfrom->anchoredPosition = shouZhiPosition1;
  gameObject().SetActive(false);
}

void PreZhiDaoItem::OnButtonClick(bool acted) {
  const enZhiDao step = tempCurrentZhiDao;
  if (panel_) panel_->HidePanel();
  if (!acted || step != GameDatas::currentZhiDao) return;
  // A card is chosen again each time the step comes round.
  if (step == enZhiDao::ClickEquipment) clickButtonGo = {};
  ZhiDaoPanel::Advance(step);
}

void PreZhiDaoItem::OnDisable() {
  typingTask_ = {};
  moveTask_ = {};
  followTask_ = {};
}
