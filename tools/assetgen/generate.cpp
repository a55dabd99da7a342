#include "tools/assetgen/generate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/answer_keys.h"
#include "platform/data_files.h"
#include "tools/assetgen/bank.h"
#include "tools/assetgen/lang.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {
namespace {

// The pictures with words, in one language.
struct Worded {
  Language lang;
  Image questions, answers, ui;
};

// Everything the data folder will hold, made before a single file is written.
struct Made {
  std::vector<Worded> worded;  // English first
  Image backdrop, icon;
  std::vector<Sound> sounds;
};

// The pictures with words in lang; problems instead when a picture fails its own checks (a
// line too long, a character its font lacks, ink outside its room), naming the language.
std::vector<std::string> draw_worded(const std::vector<Question>& bank, Language lang, Worded* w) {
  const std::string in = lang == Language::en ? "" : std::string(" (") + name_of(lang) + ")";
  w->lang = lang;
  try {  // a picture that fails its own checks refuses the whole folder, like a wrong answer
    w->questions = picture_atlas(bank, false, lang);
    w->answers = picture_atlas(bank, true, lang);
  } catch (const BankError& e) {
    return {e.what() + in};
  }
  try {
    w->ui = ui_atlas(lang);
  } catch (const std::runtime_error& e) {
    return {"the interface art" + in + ": " + e.what()};
  }
  return {};
}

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
  for (const Worded& w : m.worded) {
    std::filesystem::create_directories(out.data_dir + "/" + folder_of(w.lang), ec);
    if (ec) return {"cannot make " + out.data_dir + "/" + folder_of(w.lang) + ": " + ec.message()};
  }
  auto path = [&](const char* name) { return out.data_dir + "/" + std::string(data_files::in_folder(name)); };
  std::string err;
  auto fail = [&](const std::string& what) { return std::vector<std::string>{what + (err.empty() ? "" : ": " + err)}; };
  for (const Worded& w : m.worded) {
    const std::string folder = folder_of(w.lang);
    auto in_lang = [&](const char* name) {
      return folder.empty() ? path(name) : out.data_dir + "/" + folder + "/" + std::string(data_files::in_folder(name));
    };
    if (!write_png(in_lang(data_files::kQuestionAtlas), w.questions, false, &err)) return fail("question atlas");
    if (!write_png(in_lang(data_files::kAnswerAtlas), w.answers, false, &err)) return fail("answer atlas");
    if (!write_bmp24(in_lang(data_files::kUiAtlas), w.ui, &err)) return fail("UI atlas");
  }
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
  for (Language lang : kLanguages) {
    m.worded.emplace_back();
    problems = draw_worded(bank, lang, &m.worded.back());
    if (!problems.empty()) return problems;
  }
  m.backdrop = background();
  if (!out.icon_path.empty()) m.icon = icon(256);
  m.sounds = sounds();
  return write_all(m, out);
}

}  // namespace assetgen
