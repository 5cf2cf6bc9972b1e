// The two identities kept in the store: the player's server identity and the identity given
// to the store platform's compliance service.
#include <cstdio>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "platform/DeviceInfo.h"

namespace {

std::string TwelveHourTime(DateTime t) {
  // "yyyy/MM/dd hh:mm:ss fff" with a 12-hour clock, as the identity has always been made.
  int hour = t.Hour() % 12;
  if (hour == 0) hour = 12;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d %03d", t.Year(), t.Month(), t.Day(), hour, t.Minute(),
                t.Second(), t.Millisecond());
  return buf;
}

}  // namespace

std::string CommonDefine::GetUserId(int canShu) {
  engine::PrefsStore& store = GameDatas::Store();
  const std::string key = "UserIdKey5" + std::to_string(canShu);
  if (auto existing = store.GetString(key)) return *existing;
  const std::string id = MD5Code(DeviceInfo::GetDeviceUniqueIdentifier() + TwelveHourTime(DeviceInfo::LocalNow()));
  if (!store.SetString(key, id)) engine::LogError("could not save the player identity: " + store.LastError());
  return id;
}

void GameDatas::EnsureComplianceIdentity() {
  engine::PrefsStore& store = Store();
  if (auto existing = store.GetString(userIdKey)) {
    userId = *existing;
    return;
  }
  const DateTime local = DeviceInfo::LocalNow();
  userId = CommonDefine::MD5Code(DeviceInfo::GetDeviceUniqueIdentifier()) + local.ToStoredText() + ":" +
           std::to_string(local.Millisecond()) + ":" + std::to_string(CommonDefine::RandomInt(0, 9'999'998));
  if (!store.SetString(userIdKey, userId)) engine::LogError("could not save the compliance identity: " + store.LastError());
}
