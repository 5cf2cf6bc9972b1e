// The key/value preferences store that holds the whole player profile.
//
// Every write is durable (committed and on disk) before it returns, unless a transaction is
// open: then the writes become durable together when the outermost transaction commits, or
// vanish together if it does not. That is what lets a rule that changes several items (two
// gem counts, souls and equipment) never create or destroy value when the game is killed
// between two writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefKind : std::uint8_t { String = 0, Int = 1 };

struct PrefValue {
  PrefKind kind = PrefKind::String;
  std::string text;        // for String
  std::int64_t number = 0; // for Int
};

// A value that was found damaged and kept out of play. Never deleted by the game.
struct SetAsideItem {
  std::int64_t id = 0;
  std::string key;
  std::string rawValue;
  std::string reason;
  std::string when;  // UTC, "yyyy-mm-dd hh:mm:ss"
};

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
  // A String value, or nullopt when absent or stored as an Int.
  std::optional<std::string> GetString(std::string_view key) const;
  // An Int value, or nullopt when absent or stored as a String.
  std::optional<std::int64_t> GetInt(std::string_view key) const;

  // False when the write could not be made durable; LastError() says why. A failed write
  // inside a transaction dooms the whole transaction.
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual bool SetInt(std::string_view key, std::int64_t value) = 0;
  virtual bool DeleteKey(std::string_view key) = 0;

  // Transactions nest; only the outermost Commit makes the writes durable. Prefer
  // PrefsTransaction below to calling these directly. A failed write or an inner Rollback
  // dooms the whole transaction at once: the store is back to its state at the outermost
  // Begin, further writes and Begins fail until the outermost level ends, and the outermost
  // Commit returns false. Commit with no open transaction returns false; Rollback is a no-op.
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Copies a damaged value aside (with why), in its own durable write or inside the open
  // transaction. The key itself is left alone; the caller decides what to do with it.
  virtual bool KeepAside(std::string_view key, std::string_view rawValue, std::string_view reason) = 0;
  virtual std::vector<SetAsideItem> SetAsideItems() const = 0;

  // Every key, sorted; for tools and tests.
  virtual std::vector<std::string> Keys() const = 0;

  virtual std::string LastError() const = 0;
};

// Opens a transaction for its lifetime. Commit() makes the writes durable; leaving the scope
// without committing rolls them back.
class PrefsTransaction {
 public:
  explicit PrefsTransaction(PrefsStore& store);
  ~PrefsTransaction();
  PrefsTransaction(const PrefsTransaction&) = delete;
  PrefsTransaction& operator=(const PrefsTransaction&) = delete;
  bool Commit();

 private:
  PrefsStore& store_;
  bool open_ = false;
};

// A store in memory only, for tests and tools that must not touch disk. Same semantics,
// including transactions and rollback.
std::unique_ptr<PrefsStore> MakeMemoryPrefsStore();
// The same, but every write (set, delete, keep aside) of a key for which `refuseWrite` answers
// true fails the way a full disk would. For tests of how callers survive a save that did not
// happen, including the transaction it dooms.
std::unique_ptr<PrefsStore> MakeMemoryPrefsStore(std::function<bool(std::string_view key)> refuseWrite);

}  // namespace engine
