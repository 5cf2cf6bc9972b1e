// Scene objects, handles, tasks and the order of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::Stage;
using engine::Task;

struct Recorder : engine::Component {
  std::vector<std::string>* log;
  std::string name;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void Start() override { log->push_back(name + ".Start"); }
  void Update() override { log->push_back(name + ".Update"); }
  void LateUpdate() override { log->push_back(name + ".LateUpdate"); }
  void OnDestroy() override { log->push_back(name + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { e.time().fixedStep = 0.1f; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(0);
  }
  // Before the engine: objects still alive when the engine goes write their OnDestroy here.
  std::vector<std::string> log;
  Engine e;
};

TEST_F(EngineTest, DestroyIsDeferredAndHandlesGoNull) {
  GameObject& parent = e.scene().Create("parent");
  GameObject& child = e.scene().Create("child", parent.handle());
  const Handle p = parent.handle(), c = child.handle();
  parent.AddComponent<Recorder>(&log, "parent");
  child.AddComponent<Recorder>(&log, "child");
  e.scene().Destroy(p);
  EXPECT_EQ(e.scene().Get(p), nullptr);  // gone for game code at once
  EXPECT_NE(e.scene().GetEvenIfDestroying(c), nullptr);  // but its memory lives until frame end
  e.Frame(0);
  EXPECT_EQ(e.scene().GetEvenIfDestroying(c), nullptr);
  EXPECT_EQ(e.scene().liveCount(), 0u);
  // Children go first.
  const std::vector<std::string> destroyed(log.end() - 2, log.end());
  EXPECT_EQ(destroyed, (std::vector<std::string>{"child.OnDestroy", "parent.OnDestroy"}));
  // The slot is reused, but the old handle never reaches the new object.
  GameObject& again = e.scene().Create("again");
  EXPECT_EQ(again.handle().index == p.index || again.handle().index == c.index, true);
  EXPECT_EQ(e.scene().Get(p), nullptr);
  EXPECT_EQ(e.scene().Get(c), nullptr);
}

// A parent that stays loses exactly its gone children, the others keeping their order, also
// when an OnDestroy takes a sibling along in the same frame; DestroyAll still reaches every
// object after many have come and gone (slots reused in between).
struct TakesAlong : engine::Component {
  Handle other;
  void OnDestroy() override { scene().Destroy(other); }
};

TEST_F(EngineTest, GoneChildrenLeaveTheirParentAndDestroyAllReachesEveryObject) {
  GameObject& list = e.scene().Create("list");
  std::vector<Handle> kids;
  for (int i = 0; i < 12; ++i) kids.push_back(e.scene().Create(std::to_string(i), list.handle()).handle());
  e.scene().Get(kids[3])->AddComponent<TakesAlong>().other = kids[8];
  for (int i : {0, 3, 5, 11}) e.scene().Destroy(kids[static_cast<std::size_t>(i)]);
  Frames(1);
  const std::vector<Handle> left = {kids[1], kids[2], kids[4], kids[6], kids[7], kids[9], kids[10]};
  EXPECT_EQ(list.children(), left);

  std::vector<std::string> gone;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) e.scene().Destroy(e.scene().Create("brief").handle());
    Frames(1);
  }
  GameObject& last = e.scene().Create("last", list.handle());
  last.AddComponent<Recorder>(&gone, "last");
  list.AddComponent<Recorder>(&gone, "list");
  e.scene().DestroyAll();
  EXPECT_EQ(e.scene().liveCount(), 0u);
  EXPECT_EQ(gone, (std::vector<std::string>{"last.OnDestroy", "list.OnDestroy"}));
}

TEST_F(EngineTest, ChildTransformsFollowTheParent) {
  GameObject& parent = e.scene().Create("parent");
  GameObject& child = e.scene().Create("child", parent.handle());
  child.SetLocalPosition({1, 0});
  parent.SetLocalPosition({10, 5});
  parent.SetLocalRotation(90);
  EXPECT_NEAR(child.position().x, 10, 1e-5);
  EXPECT_NEAR(child.position().y, 6, 1e-5);
  child.SetPosition({0, 0});
  EXPECT_NEAR(child.position().x, 0, 1e-5);
  EXPECT_NEAR(child.position().y, 0, 1e-5);
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
}

Task Ticker(std::vector<std::string>& log, std::string name, double seconds, int times) {
  for (int i = 0; i < times; ++i) {
    co_await engine::Seconds(seconds);
    log.push_back(name);
  }
}

TEST_F(EngineTest, TimersRunOnScaledTimeAndPauseAtZero) {
  GameObject& o = e.scene().Create("o");
  e.StartTask(o.handle(), Ticker(log, "tick", 0.25, 100));
  // A wait counts from the frame the task resumed in: 0.25 s waits on 0.1 s frames fire at
  // 0.3, 0.6 and 0.9.
  Frames(10);
  EXPECT_EQ(log.size(), 3u);
  e.time().timeScale = 0;
  Frames(50);
  EXPECT_EQ(log.size(), 3u) << "a paused game runs no scaled timer";
  e.time().timeScale = 2;
  Frames(5);  // 0.2 scaled s a frame: fires at 1.2, 1.6 and 2.0
  EXPECT_EQ(log.size(), 6u);
}

Task RealTicker(int& count) {
  while (true) {
    co_await engine::SecondsRealtime(0.1);
    ++count;
  }
}

TEST_F(EngineTest, RealtimeWaitsIgnoreTheTimeScale) {
  GameObject& o = e.scene().Create("o");
  int count = 0;
  e.time().timeScale = 0;
  e.StartTask(o.handle(), RealTicker(count));
  Frames(10);
  EXPECT_GE(count, 9);
}

Task Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await engine::NextFrame();
  log.push_back("inner end");
}

Task Outer(std::vector<std::string>& log) {
  log.push_back("outer start");
  co_await Inner(log);
  log.push_back("outer after inner");
  co_await engine::Until([&log] { return log.size() > 100; });
  log.push_back("never");
}

TEST_F(EngineTest, AwaitingAnotherTaskAndEndingWithTheOwner) {
  GameObject& parent = e.scene().Create("parent");
  GameObject& child = e.scene().Create("child", parent.handle());
  e.StartTask(child.handle(), Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  e.Frame(0);
  EXPECT_EQ(log.back(), "outer after inner");
  EXPECT_EQ(e.tasks().RunningCount(child.handle()), 1u);
  e.scene().Destroy(parent.handle());
  EXPECT_EQ(e.tasks().RunningCount(), 0u) << "destroying a parent ends its children's tasks at once";
  e.Frame(0);
  for (int i = 0; i < 200; ++i) log.push_back("x");
  Frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
}

Task Forever(int& count) {
  while (true) {
    co_await engine::NextFrame();
    ++count;
  }
}

TEST_F(EngineTest, DeactivatingAnObjectEndsItsTasksAndStopEndsOne) {
  GameObject& o = e.scene().Create("o");
  int a = 0, b = 0;
  const auto ta = e.StartTask(o.handle(), Forever(a));
  e.StartTask(o.handle(), Forever(b));
  Frames(3);
  EXPECT_EQ(a, 3);
  e.StopTask(ta);
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  o.SetActive(false);
  Frames(2);
  EXPECT_EQ(b, 5);
  EXPECT_FALSE(e.StartTask(o.handle(), Forever(a))) << "an inactive object runs no tasks";
}

Task StopsItself(Engine& e, engine::TaskId& self, int& count) {
  co_await engine::NextFrame();
  ++count;
  e.StopTask(self);
  co_await engine::NextFrame();
  ++count;
}

TEST_F(EngineTest, ATaskCanStopItself) {
  GameObject& o = e.scene().Create("o");
  engine::TaskId id;
  int count = 0;
  id = e.StartTask(o.handle(), StopsItself(e, id, count));
  Frames(3);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(e.tasks().IsRunning(id));
}

Task Throws() {
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(EngineTest, ATaskThatThrowsEndsAloneAndIsLogged) {
  GameObject& o = e.scene().Create("o");
  int count = 0;
  e.StartTask(o.handle(), Throws());
  e.StartTask(o.handle(), Forever(count));
  Frames(3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(e.tasks().RunningCount(), 1u);
}

Task StageTask(std::vector<std::string>& log) {
  while (true) {
    co_await engine::NextFrame();
    log.push_back("task.NextFrame");
    co_await engine::LateFrame();
    log.push_back("task.LateFrame");
    co_await engine::EndOfFrame();
    log.push_back("task.EndOfFrame");
  }
}

TEST_F(EngineTest, TheOrderOfAFrame) {
  GameObject& o = e.scene().Create("o");
  o.AddComponent<Recorder>(&log, "c");
  e.StartTask(o.handle(), StageTask(log));
  e.stageObserver = [this](Stage s) {
    static const char* names[] = {"Input", "Update", "Tasks", "Physics", "Late", "Draw", "EndOfFrame", "Destroy"};
    log.push_back(std::string("stage.") + names[static_cast<int>(s)]);
  };
  e.Frame(0);  // first frame: Start comes before the first Update
  log.clear();
  e.Frame(0);
  e.scene().Destroy(o.handle());
  const std::vector<std::string> want = {
      "stage.Input",     "c.Update",       "stage.Update",     "task.NextFrame", "stage.Tasks", "stage.Physics",
      "c.LateUpdate",    "task.LateFrame", "stage.Late",       "stage.Draw",     "task.EndOfFrame",
      "stage.EndOfFrame", "stage.Destroy"};
  EXPECT_EQ(log, want);
}

}  // namespace

namespace {

// Objects whose hooks are all empty drop out of the per-frame walk; one that gets a real
// component again must come back exactly once a frame and in creation order.
TEST_F(EngineTest, ObjectsWithEmptyHooksLeaveTheWalkAndComeBackInOrder) {
  std::vector<Handle> still;
  for (int i = 0; i < 60; ++i) {
    GameObject& o = e.scene().Create("still" + std::to_string(i));
    o.AddComponent<engine::Component>();  // empty hooks only
    still.push_back(o.handle());
  }
  GameObject& older = *e.scene().Get(still[10]);
  GameObject& newer = e.scene().Create("newer");
  newer.AddComponent<Recorder>(&log, "newer");
  Frames(3);  // the empty ones are found out and swept
  log.clear();
  older.AddComponent<Recorder>(&log, "older");
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"older.Start", "older.Update", "newer.Update", "older.LateUpdate",
                                           "newer.LateUpdate", "older.Update", "newer.Update",
                                           "older.LateUpdate", "newer.LateUpdate"}));
  // Destroyed objects leave no trace in the walk, and their slots' new objects are walked.
  for (Handle h : still)
    if (h != older.handle()) e.scene().Destroy(h);
  Frames(1);
  GameObject& reused = e.scene().Create("reused");
  reused.AddComponent<Recorder>(&log, "reused");
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"older.Update", "newer.Update", "reused.Start", "reused.Update",
                                           "older.LateUpdate", "newer.LateUpdate", "reused.LateUpdate"}));
}

}  // namespace
