// The frame. One Engine::Frame runs, in this order (tested in EngineFrameTests):
//   1. Input    time advances; the backend collects this frame's input
//   2. Update   every active component's Update (creation order)
//   3. Tasks    tasks waiting for the next frame, then due timers, then Until checks
//   4. Physics  trigger pairs found; enter/exit notifications delivered after the pass
//   5. Late     LateUpdate, tasks waiting for LateFrame, camera follow, visibility changes
//   6. Draw     UI layout and hit testing, then drawing
//   7. EndOfFrame tasks waiting for EndOfFrame
//   8. Destroy  deferred destroys: children first, their tasks ended, handles go null
// Scaled time stops at timeScale 0; real-time waits and the UI keep running.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {

enum class Stage { Input, Update, Tasks, Physics, Late, Draw, EndOfFrame, Destroy };

// A subsystem that runs in one or more stages (physics, rendering, UI, input, HTTP).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void RunStage(Stage) {}
};

class Engine : private SceneListener {
 public:
  Engine();
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the running game uses; game code that cannot be handed one reaches it here.
  // Set by the first Engine made, cleared when it goes.
  static Engine* Instance() { return instance_; }

  Time& time() { return time_; }
  Scene& scene() { return *scene_; }
  TaskScheduler& tasks() { return *tasks_; }

  // Runs one frame of `realSeconds` (ignored in fixed-step mode).
  void Frame(float realSeconds);

  // Starts a task owned by `owner`, which must be alive and active in the tree; it ends with
  // the owner. Returns a null id when the owner cannot run tasks or the task ended at once.
  TaskId StartTask(Handle owner, Task task);
  void StopTask(TaskId id) { tasks_->Stop(id); }
  void StopAllTasks(Handle owner) { tasks_->StopAll(owner); }

  // Systems run in the order they were added, in every stage.
  void AddSystem(EngineSystem* system) { systems_.push_back(system); }
  void RemoveSystem(EngineSystem* system);

  // Observes the stages (tests of the frame order).
  std::function<void(Stage)> stageObserver;

 private:
  void OnObjectMarkedForDestroy(GameObject& o) override;
  void OnObjectDestroyed(GameObject& o) override;
  void OnObjectActiveChanged(GameObject& o, bool active) override;
  void RunSystems(Stage stage);

  static inline Engine* instance_ = nullptr;
  Time time_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<Scene> scene_;
  std::vector<EngineSystem*> systems_;
};

}  // namespace engine
