#include "tools/assetgen/generate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/answer_keys.h"
#include "platform/data_files.h"
#include "tools/assetgen/bank.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {
namespace {

// Everything the data folder will hold, made before a single file is written.
struct Made {
  Image questions, answers, ui, backdrop, icon;
  std::vector<Sound> sounds;
};

// The bank read and checked against the game's answer keys; problems instead when it fails.
std::vector<std::string> read_bank(const std::string& path, std::vector<Question>* bank) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {"cannot read the question bank"};
  std::stringstream text;
  text << in.rdbuf();
  try {
    *bank = parse_bank(text.str());
  } catch (const BankError& e) {
    return {e.what()};
  }
  return check_bank(*bank, kAnswerKeys.data(), kAnswerKeys.size());
}

std::vector<std::string> write_all(const Made& m, const Outputs& out) {
  std::error_code ec;
  std::filesystem::create_directories(out.data_dir, ec);
  if (ec) return {"cannot make " + out.data_dir + ": " + ec.message()};
  auto path = [&](const char* name) { return out.data_dir + "/" + std::string(data_files::in_folder(name)); };
  std::string err;
  auto fail = [&](const std::string& what) { return std::vector<std::string>{what + (err.empty() ? "" : ": " + err)}; };
  if (!write_png(path(data_files::kQuestionAtlas), m.questions, false, &err)) return fail("question atlas");
  if (!write_png(path(data_files::kAnswerAtlas), m.answers, false, &err)) return fail("answer atlas");
  if (!write_bmp24(path(data_files::kUiAtlas), m.ui, &err)) return fail("UI atlas");
  if (!write_png(path(data_files::kBackground), m.backdrop, true, &err)) return fail("background");
  if (!out.icon_path.empty()) {
    std::filesystem::create_directories(std::filesystem::path(out.icon_path).parent_path(), ec);
    if (!write_png(out.icon_path, m.icon, true, &err)) return fail("icon");
  }
  for (const auto& s : m.sounds)
    if (!write_wav(path(s.name), s, &err)) return fail(std::string(data_files::in_folder(s.name)));
  return {};
}

}  // namespace

std::vector<std::string> generate(const std::string& bank_path, const Outputs& out) {
  std::vector<Question> bank;
  auto problems = read_bank(bank_path, &bank);
  if (!problems.empty()) return problems;
  Made m;
  try {  // a picture that fails its own checks refuses the whole folder, like a wrong answer
    m.questions = picture_atlas(bank, false);
    m.answers = picture_atlas(bank, true);
  } catch (const BankError& e) {
    return {e.what()};
  }
  m.ui = ui_atlas();
  m.backdrop = background();
  if (!out.icon_path.empty()) m.icon = icon(256);
  m.sounds = sounds();
  return write_all(m, out);
}

}  // namespace assetgen
