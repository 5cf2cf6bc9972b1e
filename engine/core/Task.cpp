/*
 * Runs coroutines as tasks: each wait stores a handle with the id of its top-level task in a
 * queue, and the engine's stage calls empty those queues. Resumption goes through Resume, which
 * checks the id against the task table before touching the handle, so waits left by ended tasks
 * are harmlessly discarded. Tasks that end or are stopped during a resumption are noted in a
 * shared list and freed once the outermost one returns.
 */
#include "engine/core/Task.h"

#include <stdexcept>
#include <string>

#include "engine/Log.h"

namespace engine {

// [SECTION] Task

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  // An awaited task hands control straight to its awaiter. A top-level one reports its end, and
  // the no-op handle returns control to the resume() call in Resume.
  promise_type& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.scheduler) p.scheduler->Finished(p.root);
  return std::noop_coroutine();
}

// Rethrows inside the awaiting task, so an error climbs the chain until it is caught or reaches
// the top-level task, where Resume logs it.
void Task::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

// [SECTION] Awaitables

namespace detail {

// The handle is the innermost frame to continue; the root id decides whether it may still run.
void FrameAwaiter::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitFrame(wake, h.promise().root, h);
}

void TimeAwaiter::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitTime(seconds, realtime, h.promise().root, h);
}

void UntilAwaiter::await_suspend(Task::Handle h) {
  h.promise().scheduler->WaitUntil(std::move(predicate), h.promise().root, h);
}

}  // namespace detail

// [SECTION] Scheduler

TaskScheduler::~TaskScheduler() {
  // Frames are destroyed with their entries; nothing is resumed any more.
  tasks_.clear();
}

TaskId TaskScheduler::Start(Handle owner, Task task) {
  if (task.done()) return {};
  const TaskId id{nextId_++};
  Task::Handle h = task.h_;
  h.promise().scheduler = this;
  h.promise().root = id;
  // Registered before the first run, because Resume ignores ids missing from the table. Moving the
  // task leaves the handle valid.
  tasks_.emplace(id.value, Entry{std::move(task), owner});
  byOwner_.emplace(owner, id.value);
  Resume(Waiter{id, h});
  return IsRunning(id) ? id : TaskId{};
}

void TaskScheduler::Drop(TaskId id) {
  // An id can be listed twice, by Stop and by its own end; the second pass finds nothing.
  auto it = tasks_.find(id.value);
  if (it == tasks_.end()) return;
  auto range = byOwner_.equal_range(it->second.owner);
  for (auto o = range.first; o != range.second; ++o) {
    if (o->second == id.value) {
      byOwner_.erase(o);
      break;
    }
  }
  // Erasing the entry destroys the coroutine frame and every task it was awaiting.
  Entry dying = std::move(it->second);
  tasks_.erase(it);
}

void TaskScheduler::Stop(TaskId id) {
  if (depth_ > 0) {
    // The task may be the one running right now: free it once the resumption is over.
    finished_.push_back(id.value);
    return;
  }
  Drop(id);
}

void TaskScheduler::StopAll(Handle owner) {
  // Copied first, since Drop erases from the range being walked.
  std::vector<std::uint64_t> ids;
  auto range = byOwner_.equal_range(owner);
  for (auto it = range.first; it != range.second; ++it) ids.push_back(it->second);
  for (std::uint64_t id : ids) Stop(TaskId{id});
}

std::size_t TaskScheduler::RunningCount(Handle owner) const { return byOwner_.count(owner); }

void TaskScheduler::Finished(TaskId id) { finished_.push_back(id.value); }

void TaskScheduler::Resume(const Waiter& w) {
  if (!tasks_.count(w.id.value)) return;  // stopped meanwhile
  for (std::uint64_t f : finished_)
    if (f == w.id.value) return;  // stopped during this resumption pass
  ++depth_;
  w.h.resume();
  --depth_;
  // Looked up after the resumption, as the body may have started tasks and rehashed the table.
  auto it = tasks_.find(w.id.value);
  if (it != tasks_.end() && it->second.task.h_.done()) {
    if (auto error = it->second.task.h_.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        LogError(std::string("a task ended with an error: ") + e.what());
      } catch (...) {
        LogError("a task ended with an unknown error");
      }
    }
  }
  if (depth_ == 0) {
    std::vector<std::uint64_t> done;
    // Destroying a frame runs destructors that may add to finished_, so the loop walks a private
    // copy.
    done.swap(finished_);
    for (std::uint64_t f : done) Drop(TaskId{f});
  }
}

void TaskScheduler::RunList(std::vector<Waiter>& list) {
  std::vector<Waiter> now;
  now.swap(list);  // waits made while running go to the next round
  for (const Waiter& w : now) Resume(w);
}

void TaskScheduler::RunFrameStage() {
  RunList(soon_);
  RunList(nextFrame_);
  // Timers due by now, in due order; a timer set while running waits for its own time.
  auto runDue = [this](auto& heap, double now) {
    std::vector<Waiter> due;
    while (!heap.empty() && heap.top().due <= now) {
      due.push_back(heap.top().w);
      heap.pop();
    }
    for (const Waiter& w : due) Resume(w);
  };
  // A 0.5 s wait made at 2.0 is due at 2.5; with stages at 2.4 and 2.6 it resumes at 2.6, and a
  // repeat counts from there, to 3.1.
  runDue(scaled_, time_.time);
  runDue(realtime_, time_.realtimeSinceStartup);
  if (!until_.empty()) {
    std::vector<UntilWaiter> waiting;
    waiting.swap(until_);
    for (UntilWaiter& u : waiting) {
      // Checked before the predicate, which may refer to locals of a destroyed frame.
      if (!tasks_.count(u.w.id.value)) continue;
      if (u.predicate())
        Resume(u.w);
      else
        until_.push_back(std::move(u));
    }
  }
}

void TaskScheduler::RunLateStage() { RunList(late_); }
void TaskScheduler::RunEndOfFrameStage() { RunList(endOfFrame_); }

void TaskScheduler::ResumeSoon(TaskId id, std::coroutine_handle<> h) { soon_.push_back({id, h}); }

void TaskScheduler::WaitFrame(detail::Wake wake, TaskId id, std::coroutine_handle<> h) {
  switch (wake) {
    case detail::Wake::NextFrame: nextFrame_.push_back({id, h}); break;
    case detail::Wake::LateFrame: late_.push_back({id, h}); break;
    case detail::Wake::EndOfFrame: endOfFrame_.push_back({id, h}); break;
  }
}

void TaskScheduler::WaitTime(double seconds, bool realtime, TaskId id, std::coroutine_handle<> h) {
  // Equal due times resume in the order they were set, through timerOrder_.
  if (realtime)
    realtime_.push({time_.realtimeSinceStartup + seconds, timerOrder_++, {id, h}});
  else
    scaled_.push({time_.time + seconds, timerOrder_++, {id, h}});
}

void TaskScheduler::WaitUntil(std::function<bool()> predicate, TaskId id, std::coroutine_handle<> h) {
  until_.push_back({std::move(predicate), {id, h}});
}

}  // namespace engine
