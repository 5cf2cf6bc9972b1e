// One step's entry of the tutorial guide: the finger that bobs next to the step's target, and
// its text: "Click" beside the finger for an action step, or an explanation typed out piece by
// piece in a box. Built from an entry of assets/ui/lobby/zhidao_panel.json; the guide layer
// (ZhiDaoPanel) shows one entry at a time.
#pragma once

#include <string>
#include <vector>

#include "core/ProfileRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class RectTransform;
class UIText;
}  // namespace engine::ui

class ZhiDaoPanel;

class PreZhiDaoItem : public engine::Component {
 public:
  static constexpr float kShouZhiMoveSpeed = 80;  // canvas units a second
  static constexpr float kShouZhiBob = 40;        // how far the finger bobs toward its target
  // Seconds between two typed pieces: a character in Chinese, a word otherwise.
  static constexpr double kChineseTypingInterval = 0.1;
  static constexpr double kTypingInterval = 0.2;

  enZhiDao tempCurrentZhiDao = enZhiDao::NULL_;  // the step this entry was shown for
  engine::Handle clickButtonGo;                  // the target
  engine::Handle shouZhiFromGo;                  // what the finger is placed from (the target when empty)
  engine::Vec2 shouZhiOffset;                    // from that object's centre, canvas units, y down
  engine::ui::RectTransform* shouZhiTransfrom = nullptr;
  bool isShuoMing = false;  // an explanation (the entry has a text box) or an action step
  engine::Vec2 shouZhiPosition1, shouZhiPosition2, currentTargetPosition;
  float shouZhiMoveSpeed = kShouZhiMoveSpeed;
  engine::ui::UIText* shuoMingText = nullptr;

  void InitData(enZhiDao step);
  // Arms the guide button: over the target when it carries a button, else the whole screen.
  void SetZhiDaoButton();
  // The guided tap, after the target's own action ran (or there was none): hides the entry
  // and, when the action did what it is for, moves the tutorial on.
  void OnButtonClick(bool acted);
  // A tap or Enter on the guide button while this entry shows.
  void OnGuideTap();
  // Hides the entry without moving on (its target went away, the layer was closed).
  void HideEntry();

  bool IsShown() const { return gameObject().activeSelf(); }
  bool IsTyping() const { return static_cast<bool>(typingTask_); }
  bool IsArmed() const { return armed_; }
  // The whole explanation at once, as the end of its typing shows it.
  void FinishTyping();

  // What the explanation shows after each tick of its typing, the whole text last. Chinese
  // goes one character a tick, other languages one word (up to and including its space); a
  // markup tag is never cut, it comes with the piece that follows it, and every tag still open
  // is closed by name at the end of what shows, so a half-typed colour never leaks.
  static std::vector<std::string> TypingSteps(const std::string& text, bool byCharacter);
  static double TypingInterval(int languageCode);
  static bool TypesByCharacter(int languageCode);
  // The explanation of a step and what follows it once it is typed.
  static std::string ShuoMingTextOf(enZhiDao step);
  static std::string ShuoMingSuffixOf(enZhiDao step);

  void OnDisable() override;

 private:
  friend class ZhiDaoPanel;
  engine::Task ShouZhiMoveIe();
  engine::Task ShowShouMingTextIe();
  engine::Task KeepOverTargetIe();
  // Where the finger's rest point is now, from its target (which may move, as a list scrolls).
  bool FollowTarget();
  ZhiDaoPanel* panel_ = nullptr;
  engine::TaskId typingTask_;
  engine::TaskId moveTask_;
  engine::TaskId followTask_;
  bool armed_ = false;
  float bob_ = 0;  // 0 at position 1, kShouZhiBob at position 2
  bool towardTwo_ = true;
};
