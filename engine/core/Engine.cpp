#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

Engine::Engine() : tasks_(std::make_unique<TaskScheduler>(time_)), scene_(std::make_unique<Scene>(this)) {
  scene_->AddListener(this);
  if (!instance_) instance_ = this;
}

Engine::~Engine() {
  scene_->DestroyAll();
  scene_->RemoveListener(this);
  scene_.reset();
  tasks_.reset();
  if (instance_ == this) instance_ = nullptr;
}

void Engine::RunSystems(Stage stage) {
  if (stageObserver) stageObserver(stage);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->RunStage(stage);
}

void Engine::Frame(float realSeconds) {
  time_.Advance(realSeconds);
  RunSystems(Stage::Input);
  scene_->RunUpdate();
  RunSystems(Stage::Update);
  tasks_->RunFrameStage();
  RunSystems(Stage::Tasks);
  RunSystems(Stage::Physics);
  scene_->RunLateUpdate();
  tasks_->RunLateStage();
  RunSystems(Stage::Late);
  RunSystems(Stage::Draw);
  tasks_->RunEndOfFrameStage();
  RunSystems(Stage::EndOfFrame);
  scene_->FlushDestroyed();
  RunSystems(Stage::Destroy);
}

TaskId Engine::StartTask(Handle owner, Task task) {
  GameObject* o = scene_->Get(owner);
  if (!o || !o->activeInHierarchy()) return {};
  return tasks_->Start(owner, std::move(task));
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// A destroyed object's tasks end at once: an answer arriving later in the frame must not
// resume a task of an object that game code already sees as gone.
void Engine::OnObjectMarkedForDestroy(GameObject& o) { tasks_->StopAll(o.handle()); }
void Engine::OnObjectDestroyed(GameObject& o) { tasks_->StopAll(o.handle()); }

void Engine::OnObjectActiveChanged(GameObject& o, bool active) {
  // A deactivated object's tasks end, as a hidden screen's countdown should.
  if (!active) tasks_->StopAll(o.handle());
}

}  // namespace engine
