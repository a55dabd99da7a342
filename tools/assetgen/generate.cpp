#include "tools/assetgen/generate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/answer_keys.h"
#include "tools/assetgen/bank.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

std::vector<std::string> generate(const std::string& bank_path, const Outputs& out) {
  std::ifstream in(bank_path, std::ios::binary);
  if (!in) return {"cannot read the question bank"};
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Question> bank;
  try {
    bank = parse_bank(text.str());
  } catch (const BankError& e) {
    return {e.what()};
  }
  auto problems = check_bank(bank, kAnswerKeys.data(), kAnswerKeys.size());
  if (!problems.empty()) return problems;

  std::error_code ec;
  std::filesystem::create_directories(out.data_dir, ec);
  if (ec) return {"cannot make " + out.data_dir + ": " + ec.message()};
  const std::string d = out.data_dir + "/";
  std::string err;
  auto fail = [&](const std::string& what) {
    problems.push_back(what + (err.empty() ? "" : ": " + err));
    return problems;
  };
  try {
    if (!write_png(d + "Mokurin02.png", picture_atlas(bank, false), false, &err)) return fail("question atlas");
    if (!write_png(d + "Mokurin03.png", picture_atlas(bank, true), false, &err)) return fail("answer atlas");
  } catch (const BankError& e) {
    return {e.what()};
  }
  if (!write_bmp24(d + "data01.bmp", ui_atlas(), &err)) return fail("UI atlas");
  if (!write_png(d + "Background.png", background(), true, &err)) return fail("background");
  if (!out.icon_path.empty()) {
    std::filesystem::create_directories(std::filesystem::path(out.icon_path).parent_path(), ec);
    if (!write_png(out.icon_path, icon(256), true, &err)) return fail("icon");
  }
  for (const auto& s : sounds())
    if (!write_wav(d + s.name, s, &err)) return fail(s.name);
  return problems;
}

}  // namespace assetgen
