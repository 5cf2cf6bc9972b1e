// Where the equipment detail window's forge buttons lead: the enhance, recast and inlay
// screens install their openers here when built and clear them when destroyed, so the detail
// window does not hold them and a button whose screen is missing refuses quietly.
#pragma once

#include <functional>
#include <memory>

struct Equipment;
class PreEquipmentItem;

struct EquipmentNavigation {
  static inline std::function<void(const std::shared_ptr<Equipment>&)> openEnhance;
  static inline std::function<void(const std::shared_ptr<Equipment>&)> openRecast;
  // The inlay screen takes over the detail window's own card, which then is no longer the
  // window's to destroy.
  static inline std::function<void(PreEquipmentItem* card)> openInlay;

  static void Reset() {
    openEnhance = nullptr;
    openRecast = nullptr;
    openInlay = nullptr;
  }
};
