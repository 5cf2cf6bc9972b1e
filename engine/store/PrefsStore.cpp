#include "engine/store/PrefsStore.h"

namespace engine {

std::optional<std::string> PrefsStore::GetString(std::string_view key) const {
  std::optional<PrefValue> value = Get(key);
  if (!value || value->kind != PrefKind::String) return std::nullopt;
  return std::move(value->text);
}

std::optional<std::int64_t> PrefsStore::GetInt(std::string_view key) const {
  std::optional<PrefValue> value = Get(key);
  if (!value || value->kind != PrefKind::Int) return std::nullopt;
  return value->number;
}

// When Begin fails (the store refused, or an enclosing transaction is already doomed) there
// is nothing of ours to end, so neither Commit nor the destructor may touch the store: that
// would end the enclosing level instead.
PrefsTransaction::PrefsTransaction(PrefsStore& store) : store_(store), open_(store.Begin()) {}

PrefsTransaction::~PrefsTransaction() {
  if (open_) store_.Rollback();
}

bool PrefsTransaction::Commit() {
  if (!open_) return false;
  open_ = false;
  return store_.Commit();
}

}  // namespace engine
