// When the display's refresh may pace the frames: only at 60 Hz, and only while it really waits.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "gfx/pacer.h"

TEST(Vsync, OnlyASixtyHertzDisplayPacesTheFrames) {
  const std::pair<double, bool> table[] = {{60, true},     {59.94, true}, {60.3, true}, {59.7, true}, {59.69, false},
                                           {60.31, false}, {59, false},   {61, false},  {75, false},  {120, false},
                                           {144, false},   {30, false},   {0, false},   {-60, false}};
  for (auto [hz, paces] : table) EXPECT_EQ(gfx::vsync_paces(hz), paces) << hz;
}

TEST(Vsync, ADriverThatDoesNotWaitIsFoundOutAfterHalfASecond) {
  // Presents 16.7 ms apart: the refresh paces them. Presents 1 ms apart: it does not.
  for (auto [step_ns, verdict] : {std::pair{16'666'667LL, gfx::VsyncCheck::Verdict::pacing},
                                  std::pair{1'000'000LL, gfx::VsyncCheck::Verdict::not_pacing},
                                  std::pair{10'000'000LL, gfx::VsyncCheck::Verdict::not_pacing}}) {
    gfx::VsyncCheck c;
    std::int64_t t = 1'000'000'000;
    for (int i = 0; i < gfx::VsyncCheck::kFrames; ++i, t += step_ns)
      EXPECT_EQ(c.on_present(t), gfx::VsyncCheck::Verdict::watching) << i;
    EXPECT_EQ(c.on_present(t), verdict) << step_ns;
    EXPECT_EQ(c.on_present(t + 1), verdict) << "the verdict is given once";
  }
}
