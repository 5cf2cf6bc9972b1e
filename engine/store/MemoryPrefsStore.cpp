// The store kept in memory only. It follows the SQLite store's rules exactly (nesting, doomed
// transactions, set-aside ids) so that a test run against it says something about the game on
// disk.
#include <ctime>
#include <map>
#include <utility>

#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

// Holds the preferences and the set-aside values in one State, so undoing a transaction means
// restoring a single copy. Setters, DeleteKey and KeepAside pass their change to Write, which
// either runs it on the live state or refuses it. Reads use the live state too, so they see
// uncommitted writes. Begin, Commit and Rollback share a depth counter and a doomed flag with
// Write.
std::string UtcNowText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

class MemoryPrefsStore final : public PrefsStore {
 public:
  explicit MemoryPrefsStore(std::function<bool(std::string_view)> refuseWrite)
      : refuseWrite_(std::move(refuseWrite)) {}

  bool HasKey(std::string_view key) const override { return state_.values.find(key) != state_.values.end(); }

  std::optional<PrefValue> Get(std::string_view key) const override {
    auto it = state_.values.find(key);
    if (it == state_.values.end()) return std::nullopt;
    return it->second;
  }

  bool SetString(std::string_view key, std::string_view value) override {
    return Write(key, [&] { state_.values[std::string(key)] = PrefValue{PrefKind::String, std::string(value), 0}; });
  }

  bool SetInt(std::string_view key, std::int64_t value) override {
    return Write(key, [&] { state_.values[std::string(key)] = PrefValue{PrefKind::Int, {}, value}; });
  }

  // Deleting an absent key still succeeds, but it goes through Write, so it can be refused and can
  // doom the transaction.
  bool DeleteKey(std::string_view key) override {
    return Write(key, [&] {
      auto it = state_.values.find(key);
      if (it != state_.values.end()) state_.values.erase(it);
    });
  }

  bool Begin() override {
    if (doomed_) {
      lastError_ = "cannot begin: the open transaction has already failed";
      return false;
    }
    // Only the outermost level takes the copy; an inner Begin overwriting it would make earlier
    // writes of the same transaction impossible to undo.
    if (depth_ == 0) atBegin_ = state_;
    ++depth_;
    return true;
  }

  bool Commit() override {
    if (depth_ == 0) {
      lastError_ = "commit without an open transaction";
      return false;
    }
    --depth_;
    // Read before the flag is cleared below, or a doomed outermost Commit would report success.
    const bool ok = !doomed_;
    if (depth_ == 0) {
      doomed_ = false;
      atBegin_ = State{};
    }
    return ok;
  }

  void Rollback() override {
    if (depth_ == 0) return;
    --depth_;
    // With depth 2, an inner Rollback restores the state and leaves depth 1 still doomed; the
    // outer Rollback then skips Doom and only clears the flag.
    if (!doomed_) Doom();
    if (depth_ == 0) doomed_ = false;
  }

  bool InTransaction() const override { return depth_ > 0; }

  bool KeepAside(std::string_view key, std::string_view rawValue, std::string_view reason) override {
    return Write(key, [&] {
      state_.setAside.push_back(SetAsideItem{state_.nextAsideId++, std::string(key), std::string(rawValue),
                                             std::string(reason), UtcNowText()});
    });
  }

  std::vector<SetAsideItem> SetAsideItems() const override { return state_.setAside; }

  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    keys.reserve(state_.values.size());
    for (const auto& entry : state_.values) keys.push_back(entry.first);
    return keys;
  }

  std::string LastError() const override { return lastError_; }

 private:
  struct State {
    // std::string orders bytes as unsigned, like SQLite's BINARY collation, so Keys() agrees
    // between the two stores.
    std::map<std::string, PrefValue, std::less<>> values;
    std::vector<SetAsideItem> setAside;
    // Part of the snapshot, so ids handed out in a rolled-back transaction are given out again.
    std::int64_t nextAsideId = 1;
  };

  template <typename Change>
  bool Write(std::string_view key, Change&& change) {
    if (doomed_) {
      lastError_ = "write refused: the open transaction has already failed";
      return false;
    }
    // Asked before the change runs, so a refused write outside a transaction leaves the state as
    // it was.
    if (refuseWrite_ && refuseWrite_(key)) {
      lastError_ = "database or disk is full";
      if (depth_ > 0) Doom();
      return false;
    }
    change();
    return true;
  }

  // Back to the state at the outermost Begin right away, so nothing of a failed transaction
  // stays readable while the caller unwinds.
  void Doom() {
    // Must run at most once per transaction: the snapshot is emptied here, and a second call would
    // wipe the store. Both callers check doomed_ first.
    state_ = std::move(atBegin_);
    atBegin_ = State{};
    doomed_ = true;
  }

  std::function<bool(std::string_view)> refuseWrite_;
  State state_;
  State atBegin_;
  int depth_ = 0;
  bool doomed_ = false;
  std::string lastError_;
};

}  // namespace

// The null function is empty, which Write tests before calling it, so no write is refused by key.
std::unique_ptr<PrefsStore> MakeMemoryPrefsStore() { return std::make_unique<MemoryPrefsStore>(nullptr); }

std::unique_ptr<PrefsStore> MakeMemoryPrefsStore(std::function<bool(std::string_view key)> refuseWrite) {
  return std::make_unique<MemoryPrefsStore>(std::move(refuseWrite));
}

}  // namespace engine
