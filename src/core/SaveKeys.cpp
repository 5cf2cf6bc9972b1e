/*
 * Hashes a name as it stands or with the version's digits added: "QianDaoKey" is hashed as
 * "QianDaoKey2".
 */
#include "core/SaveKeys.h"

#include "core/CommonDefine.h"

std::string SaveKeys::PlainKey(std::string_view name) { return CommonDefine::MD5Code(name); }

std::string SaveKeys::ProgressKey(std::string_view name) {
  return CommonDefine::MD5Code(std::string(name) + std::to_string(DeleteSaveVersion));
}
