// A store in memory whose writes can be made to fail, as a full disk does: the screens' tests
// use it to check that a refused save shows no success and puts play back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/PrefsStore.h"

namespace testenv {

class RefusingStore final : public engine::PrefsStore {
 public:
  bool refuse = false;
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  std::optional<engine::PrefValue> Get(std::string_view key) const override { return inner_->Get(key); }
  bool SetString(std::string_view key, std::string_view value) override { return !refuse && inner_->SetString(key, value); }
  bool SetInt(std::string_view key, std::int64_t value) override { return !refuse && inner_->SetInt(key, value); }
  bool DeleteKey(std::string_view key) override { return !refuse && inner_->DeleteKey(key); }
  bool Begin() override { return inner_->Begin(); }
  bool Commit() override { return !refuse && inner_->Commit(); }
  void Rollback() override { inner_->Rollback(); }
  bool InTransaction() const override { return inner_->InTransaction(); }
  bool KeepAside(std::string_view key, std::string_view raw, std::string_view reason) override {
    return inner_->KeepAside(key, raw, reason);
  }
  std::vector<engine::SetAsideItem> SetAsideItems() const override { return inner_->SetAsideItems(); }
  std::vector<std::string> Keys() const override { return inner_->Keys(); }
  std::string LastError() const override { return refuse ? "refused" : inner_->LastError(); }

 private:
  std::unique_ptr<engine::PrefsStore> inner_ = engine::MakeMemoryPrefsStore();
};

}  // namespace testenv
