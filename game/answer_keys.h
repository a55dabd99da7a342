// The correct key (1-4) of each of the 93 questions; entry n-1 belongs to question n. The game
// judges answers with it and the asset generator draws each question's choices from it.
#pragma once
#include <array>
#include <cstdint>

inline constexpr std::array<std::int16_t, 93> kAnswerKeys = {
    1, 2, 2, 2, 3, 3, 3, 3, 2, 2,  // 1-10
    2, 3, 3, 3, 1, 1, 2, 2, 3, 1,  // 11-20
    2, 2, 3, 2, 2, 3, 2, 2, 3, 2,  // 21-30
    2, 2, 2, 2, 2, 4, 3, 3, 2, 3,  // 31-40
    2, 2, 2, 4, 3, 2, 2, 2, 2, 2,  // 41-50
    4, 3, 4, 4, 3, 4, 1, 1, 4, 2,  // 51-60
    3, 4, 3, 3, 4, 3, 2, 2, 3, 4,  // 61-70
    3, 2, 3, 1, 1, 4, 1, 3, 4, 4,  // 71-80
    2, 2, 2, 2, 3, 3, 2, 3, 3, 2,  // 81-90
    3, 3, 4,                       // 91-93
};
