// Texts are read every frame by countdowns and lists: a plain read may allocate the returned
// string and nothing else. This binary counts the allocations of the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "support/TestEnv.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// GCC cannot see that the operator new above is the malloc this pairs with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

template <typename Read>
int AllocationsOf(Read read) {
  allocations = 0;
  counting = true;
  const std::string text = read();
  counting = false;
  EXPECT_FALSE(text.empty());
  return allocations;
}

TEST(Localization_TextAllocationTest, APlainReadAllocatesOnlyTheReturnedText) {
  testenv::ResetGame();
  for (int code : {40, 41, 10}) {
    GameDatas::settingData.language = code;
    // Long enough in every language not to fit in the string itself.
    EXPECT_EQ(AllocationsOf(&Localization_Text::HaveNotAdText), 1) << "language " << code;
    EXPECT_EQ(AllocationsOf(&Localization_Text::PatTiLiBuZuTiShiText), 1) << "language " << code;
    // Short texts fit in the string and allocate nothing.
    EXPECT_EQ(AllocationsOf(&Localization_Text::CostText), 0) << "language " << code;
    EXPECT_EQ(AllocationsOf([] { return Localization_Text::ByKey("HaveNotAdText"); }), 1) << "language " << code;
  }
}

}  // namespace
