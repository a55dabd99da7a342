// Where things go on the 640 x 480 screen, and the tints they are drawn with.
#pragma once
#include <cstdint>

namespace layout {

struct Pos {
  int x, y;
};

constexpr Pos kBackdropLeft{0, 0}, kBackdropRight{320, 0};
constexpr int kBackgroundRepeat = 480;  // the scrolling background's period, in pixels
constexpr float kPictureScale = 3.8f;
constexpr Pos kPicture{0, 0};
constexpr Pos kSidePanel{510, 0};
constexpr Pos kQuestionNumber{577, 19};  // three places, 17 px apart
constexpr int kClockY = 88;
constexpr int kClockX[5] = {526, 549, 566, 589, 606};  // minutes, tens and ones of seconds and of frames
constexpr int kDigitPitch = 17;
constexpr Pos kVerdictMark{519, 160};
constexpr Pos kMessageLine{539, 284};
constexpr int kArrowY = 291;
constexpr int kRightArrowX = 621;  // plus the swing offset
constexpr int kLeftArrowX = 517;   // minus the swing offset
constexpr Pos kCharacter{520, 330};
constexpr Pos kResultSheet{65, 0};
constexpr Pos kResultAnswered{164, 34};
constexpr Pos kResultCorrect{164, 63};
constexpr Pos kResultPercent{164, 93};
constexpr Pos kDimLeft{0, 0}, kDimRight{320, 0};
constexpr Pos kHowToSheet{7, 0};

constexpr std::uint32_t kUntinted = 0xFFFFFFFF;
constexpr std::uint32_t kBackgroundTint = 0x37FFFFFF;
constexpr std::uint32_t kCorrectTint = 0xB4FF0000;
constexpr std::uint32_t kWrongTint = 0xB40000FF;
constexpr std::uint32_t kDimTint = 0x50000000;
constexpr std::uint32_t kSheetTint = 0xC8FFFFFF;

}  // namespace layout
