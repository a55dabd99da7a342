// The files of data/ the game loads, named as the game names them: relative to the current
// directory, a backslash before the file name (paths.h resolves them). The asset generator makes
// them, the build installs them (CMakeLists.txt reads the names from this file) and the tests
// make small stand-ins of them.
#pragma once
#include <array>
#include <string_view>

namespace data_files {

inline constexpr char kQuestionAtlas[] = "data\\Mokurin02.png";
inline constexpr char kAnswerAtlas[] = "data\\Mokurin03.png";
inline constexpr char kUiAtlas[] = "data\\data01.bmp";
inline constexpr char kBackground[] = "data\\Background.png";
inline constexpr char kMusic[] = "data\\BGM.WAV";
inline constexpr char kMenuMove[] = "data\\SE01.WAV";
inline constexpr char kConfirm[] = "data\\SE02.WAV";
inline constexpr char kCorrect[] = "data\\SE04.WAV";
inline constexpr char kWrong[] = "data\\SE05.WAV";
inline constexpr char kTick[] = "data\\SE06.WAV";
inline constexpr char kGo[] = "data\\SE07.WAV";

inline constexpr std::array<const char*, 4> kPictures = {kQuestionAtlas, kAnswerAtlas, kUiAtlas, kBackground};
inline constexpr std::array<const char*, 7> kSounds = {kMusic, kMenuMove, kConfirm, kCorrect, kWrong, kTick, kGo};
// The pictures with words on them: each language has its own, in a folder of its own inside data/
// with the same names (data/ja/Mokurin02.png). The backdrop and the sounds have no words and are
// shared.
inline constexpr std::array<const char*, 3> kWorded = {kQuestionAtlas, kAnswerAtlas, kUiAtlas};

// The name inside data/: "data\\BGM.WAV" gives "BGM.WAV".
constexpr std::string_view in_folder(std::string_view name) { return name.substr(name.find('\\') + 1); }

}  // namespace data_files
