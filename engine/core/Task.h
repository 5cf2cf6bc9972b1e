// Timed tasks as C++20 coroutines. A task belongs to a scene object and ends with it (or when
// the object is deactivated, as a hidden screen's countdown should). Its body reads like the
// steps it follows:
//
//   engine::Task BlinkIe() {
//     while (true) {
//       co_await engine::Seconds(0.1f);   // scaled: stops while the game is paused
//       Toggle();
//     }
//   }
//   scheduler.Start(owner, BlinkIe());
//
// Awaitables: NextFrame(), LateFrame() (after triggers), EndOfFrame(), Seconds(t),
// SecondsRealtime(t), Until(pred), another Task, and anything that calls
// TaskScheduler::ResumeSoon (HTTP answers).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Time.h"

namespace engine {

class TaskScheduler;

struct TaskId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TaskId&) const = default;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    TaskId root;                          // the top-level task this frame runs under
    std::coroutine_handle<> continuation;  // the task awaiting this one, if any
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool done() const { return !h_ || h_.done(); }

  // co_await another task: it runs now, inside the same top-level task, and the awaiting
  // task continues when it finishes.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    h_.promise().scheduler = awaiting.promise().scheduler;
    h_.promise().root = awaiting.promise().root;
    h_.promise().continuation = awaiting;
    return h_;
  }
  void await_resume();

 private:
  friend class TaskScheduler;
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// [SECTION] Awaitables

namespace detail {
enum class Wake : std::uint8_t { NextFrame, LateFrame, EndOfFrame };

struct FrameAwaiter {
  Wake wake;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct TimeAwaiter {
  double seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct UntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::FrameAwaiter NextFrame() { return {detail::Wake::NextFrame}; }
inline detail::FrameAwaiter LateFrame() { return {detail::Wake::LateFrame}; }
inline detail::FrameAwaiter EndOfFrame() { return {detail::Wake::EndOfFrame}; }
// Scaled seconds: nothing passes while timeScale is 0.
inline detail::TimeAwaiter Seconds(double t) { return {t, false}; }
inline detail::TimeAwaiter SecondsRealtime(double t) { return {t, true}; }
// Checked once per frame in the task stage.
inline detail::UntilAwaiter Until(std::function<bool()> predicate) { return {std::move(predicate)}; }

// [SECTION] The scheduler

class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs `task` for `owner` up to its first wait, now. The task ends when it finishes, when
  // Stop is called, or when its owner is destroyed or deactivated.
  TaskId Start(Handle owner, Task task);
  void Stop(TaskId id);
  void StopAll(Handle owner);
  bool IsRunning(TaskId id) const { return tasks_.count(id.value) != 0; }
  std::size_t RunningCount() const { return tasks_.size(); }
  std::size_t RunningCount(Handle owner) const;

  // The frame stages, called by the engine.
  void RunFrameStage();  // tasks waiting for the next frame, due timers, Until checks
  void RunLateStage();
  void RunEndOfFrameStage();

  // For awaitables outside the engine (an HTTP answer): resume `h` of task `id` in the next
  // task stage, or never if the task ended meanwhile.
  void ResumeSoon(TaskId id, std::coroutine_handle<> h);

  // Internal: used by the awaitables.
  void WaitFrame(detail::Wake wake, TaskId id, std::coroutine_handle<> h);
  void WaitTime(double seconds, bool realtime, TaskId id, std::coroutine_handle<> h);
  void WaitUntil(std::function<bool()> predicate, TaskId id, std::coroutine_handle<> h);
  void Finished(TaskId id);  // the top-level coroutine reached its end
  static TaskScheduler* Current(std::coroutine_handle<Task::promise_type> h) { return h.promise().scheduler; }

 private:
  struct Entry {
    Task task;
    Handle owner;
  };
  struct Waiter {
    TaskId id;
    std::coroutine_handle<> h;
  };
  struct Timer {
    double due;
    std::uint64_t order;
    Waiter w;
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  struct UntilWaiter {
    std::function<bool()> predicate;
    Waiter w;
  };

  void Resume(const Waiter& w);
  void RunList(std::vector<Waiter>& list);
  void Drop(TaskId id);

  const Time& time_;
  std::uint64_t nextId_ = 1;
  std::uint64_t timerOrder_ = 0;
  std::unordered_map<std::uint64_t, Entry> tasks_;
  std::unordered_multimap<Handle, std::uint64_t> byOwner_;
  std::vector<Waiter> nextFrame_, late_, endOfFrame_, soon_;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> scaled_, realtime_;
  std::vector<UntilWaiter> until_;
  std::vector<std::uint64_t> finished_;
  int depth_ = 0;  // resumptions in progress; a task that ends inside one is freed after it
};

}  // namespace engine
