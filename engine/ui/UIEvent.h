// A list of callbacks a widget calls (a button's onClick, a toggle's onValueChanged). A
// callback may add or remove callbacks, or destroy the widget, while the list is being called:
// the call walks a copy.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <typename... Args>
class UIEvent {
 public:
  using Callback = std::function<void(Args...)>;
  using ListenerId = std::uint32_t;

  ListenerId AddListener(Callback cb) {
    const ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(cb)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> copy = listeners_;
    for (const Entry& e : copy)
      if (e.cb) e.cb(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Callback cb;
  };
  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace engine::ui
