// The Japanese words, for children of seven to nine: kana only (katakana for the words written
// so in their books), counters as they say them, clock times as their books write them.
#include <map>

#include "tools/assetgen/lang.h"

namespace assetgen {
namespace ja {

const UiWords kUi = {
    {"ドン!", "スタート!", "いそいで!", "よくみて!", "すごい!", "せいかい!", "おしい!", "ざんねん", "あそぶ",
     "ランキング", "あそびかた", "おわる", "ひとやすみ", "よーい", "3", "2", "1"},
    {"えを みて", "こたえる クイズ"},
    Font::Heavy,
    12,
    "じかん",
    Font::Heavy,
    "あそびかた",
    {"えの クイズに 60びょうで", "いくつ こたえられるかな?"},
    {"メニューを えらぶ", "きめる", "ばんごうで こたえる", "ひとやすみ・つづける"},
    {"がめんに もんだいが でるよ", "1〜4を おすか、こたえに タッチ!", "まるは せいかい、ばつは まちがい",
     "とけいが 0に なったら", "けっかが でるよ"},
    "F11 ぜんがめん   M おと オン・オフ   \u2212 + おとの おおきさ   L English",
    "「あそぶ」を えらんで Enter で スタート!",
    "けっか",
    {"こたえた", "せいかい", "とくてん"},
    {"もん", "もん", "%"},
    "おしまい!",
    "あそんで くれて ありがとう!",
    {"もう いちど あそぶ ときは、みぎの", "「あそぶ」を えらんで Enter!"},
};

namespace {

// Names of the bank's items, shapes and colours.
const std::map<std::string, std::string> kShapeNames = {
    {"star", "ほし"},     {"heart", "ハート"},      {"apple", "りんご"},  {"fish", "さかな"},
    {"flower", "はな"},   {"leaf", "はっぱ"},       {"ball", "ボール"},   {"circle", "まる"},
    {"square", "しかく"}, {"triangle", "さんかく"}, {"oval", "だえん"},   {"hexagon", "ろっかくけい"},
    {"moon", "つき"},     {"pencil", "えんぴつ"},   {"ribbon", "リボン"},
};
const std::map<std::string, std::string> kColourNames = {
    {"red", "あか"},       {"orange", "オレンジ"}, {"yellow", "きいろ"}, {"green", "みどり"},
    {"blue", "あお"},      {"purple", "むらさき"}, {"white", "しろ"},    {"pink", "ピンク"},
    {"brown", "ちゃいろ"}, {"grey", "はいいろ"},   {"black", "くろ"},
};

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string name_in(const std::map<std::string, std::string>& names, const Question& q, const std::string& word) {
  const auto it = names.find(lower(word));
  if (it == names.end())
    throw BankError("question " + std::to_string(q.number) + ": no Japanese name for '" + word + "'");
  return it->second;
}
std::string shape_name(const Question& q, const std::string& w) { return name_in(kShapeNames, q, w); }
std::string colour_name(const Question& q, const std::string& w) { return name_in(kColourNames, q, w); }

// How things are counted: fish by ひき, long things by ほん, flat ones by まい, the rest by こ.
enum class Counter { ko, hiki, hon, mai };
Counter counter_of(const std::string& item) {
  if (item == "fish") return Counter::hiki;
  if (item == "flower") return Counter::hon;
  if (item == "leaf") return Counter::mai;
  return Counter::ko;
}

// n with its counter as it is said: 6ぴき, 3びき, 5ひき; 8ぽん, 3ぼん, 4ほん.
std::string counted(int n, Counter c) {
  const int last = n % 10;
  const bool p = last == 1 || last == 6 || last == 8 || last == 0, b = last == 3;
  const std::string num = std::to_string(n);
  switch (c) {
    case Counter::hiki:
      return num + (p ? "ぴき" : b ? "びき" : "ひき");
    case Counter::hon:
      return num + (p ? "ぽん" : b ? "ぼん" : "ほん");
    case Counter::mai:
      return num + "まい";
    case Counter::ko:
      break;
  }
  return num + "こ";
}

// What the question asks for a count of these things: いくつ, なんびき, なんぼん, なんまい.
std::string how_many(Counter c) {
  switch (c) {
    case Counter::hiki:
      return "なんびき";
    case Counter::hon:
      return "なんぼん";
    case Counter::mai:
      return "なんまい";
    case Counter::ko:
      break;
  }
  return "いくつ";
}

// Minutes as said: 5ふん, 10ぷん, 15ふん, 20ぷん ...
std::string minutes(int m) {
  const int last = m % 10;
  return std::to_string(m) +
         (last == 1 || last == 3 || last == 4 || last == 6 || last == 8 || last == 0 ? "ぷん" : "ふん");
}

// A clock time "H:MM" in words: 3じ, 3じはん, 7じ15ふん.
std::string clock_words(const std::string& t) {
  const size_t colon = t.find(':');
  const int h = std::stoi(t.substr(0, colon)), m = std::stoi(t.substr(colon + 1));
  const std::string hour = std::to_string(h) + "じ";
  if (m == 0) return hour;
  if (m == 30) return hour + "はん";
  return hour + minutes(m);
}

// Clock choices are words when all four are on the hour or the half hour (3じ, 3じはん); other
// times read as a digital clock shows them (7:15), because 12じ45ふん would not fit its panel.
bool clock_in_words(const Question& q) {
  for (const auto& c : q.choices) {
    const std::string mm = c.substr(c.find(':') + 1);
    if (mm != "00" && mm != "30") return false;
  }
  return true;
}

const std::string& answer_choice(const Question& q, const Solution& s) {
  return q.choices.at(static_cast<size_t>(s.position - 1));
}

std::string shape_of(const std::string& item_colour) { return item_colour.substr(0, item_colour.find(':')); }
std::string colour_of(const std::string& item_colour) { return item_colour.substr(item_colour.find(':') + 1); }

std::string sequence_step(const Question& q) {
  const int a = std::stoi(q.args[0]), b = std::stoi(q.args[1]), c = std::stoi(q.args[2]);
  const int d = b - a;
  if (c - b == d) return d > 0 ? std::to_string(d) + "ずつ ふえるよ" : std::to_string(-d) + "ずつ へるよ";
  return std::to_string(b / a) + "ばいずつ ふえるよ";
}

int repeat_length(const Question& q) {
  const size_t len = q.args.size();
  for (size_t p = 1; p < len; ++p) {
    bool repeats = true;
    for (size_t i = p; i < len; ++i) repeats = repeats && q.args[i] == q.args[i - p];
    if (repeats && 2 * p <= len) return static_cast<int>(p);
  }
  return static_cast<int>(len);
}

// The picture asked for, named by what it has most or least of. "いちばん おおきいのは?" would
// not fit the banner, and with one picture plainly the biggest "おおきいのは どれ?" asks the same.
const std::map<std::string, std::string> kMost = {
    {"biggest", "おおきい"},  {"smallest", "ちいさい"}, {"longest", "ながい"},
    {"shortest", "みじかい"}, {"most", "おおい"},       {"fewest", "すくない"},
};

}  // namespace

std::string prompt(const Question& q) {
  const std::string& k = q.kind;
  if (k == "count") return shape_name(q, q.args.at(0)) + "は " + how_many(counter_of(q.args.at(0))) + "?";
  if (k == "add" || k == "sub" || k == "mul") return "けいさん しよう!";
  if (k == "seq") return "つぎの かずは?";
  if (k == "clock") return "いま なんじ?";
  if (k == "fraction") return "ぬったのは どれだけ?";
  if (k == "sides") return "へんは なんぼん?";
  if (k == "shape") return "これは なんの かたち?";
  if (k == "colour") return "これは なにいろ?";
  if (k == "mix") return "まぜると なにいろ?";
  if (k == "pattern") return "つぎに くるのは?";
  if (k == "odd") return "ちがうのは どれ?";
  if (k == "even") return "2で われるのは?";
  if (k == "oddnumber") return "2で われないのは?";
  if (k == "flag") return "おなじ はたは どれ?";
  if (const auto it = kMost.find(k); it != kMost.end()) return it->second + "のは どれ?";
  return "?";
}

std::string explanation(const Question& q, const Solution& s) {
  const std::string& k = q.kind;
  const std::string pos = std::to_string(s.position) + "ばん";
  if (k == "count") {
    const std::string& item = q.args[0];
    const Counter c = counter_of(item);
    return shape_name(q, item) + "は " + counted(std::stoi(answer_choice(q, s)), c) + " だよ";
  }
  if (k == "add" || k == "sub" || k == "mul") return s.explanation;  // digits and signs: 5 + 2 = 7
  if (k == "seq") return sequence_step(q);
  if (k == "clock") return clock_words(q.args[0] + ":" + q.args[1]) + " だよ";
  if (k == "fraction") return q.args[1] + "つの うち " + q.args[2] + "つ = " + answer_choice(q, s);
  if (k == "sides") return "へんが " + counted(std::stoi(q.args[0]), Counter::hon) + " あるよ";
  if (k == "shape") return shape_name(q, q.args[0]) + " だよ";
  if (k == "colour") return colour_name(q, q.args[0]) + " だよ";
  if (k == "mix") return "まぜると " + colour_name(q, answer_choice(q, s));
  if (k == "pattern") return std::to_string(repeat_length(q)) + "つずつ くりかえすよ";
  if (k == "odd") {
    const std::string& odd = q.args[static_cast<size_t>(s.position - 1)];
    const std::string& other = q.args[static_cast<size_t>(s.position % 4)];
    return (shape_of(odd) != shape_of(other) ? shape_name(q, shape_of(odd)) : colour_name(q, colour_of(odd))) +
           "が ちがうよ";
  }
  if (k == "most" || k == "fewest")
    return pos + "は " + counted(std::stoi(q.args[static_cast<size_t>(s.position)]), counter_of(q.args[0])) + " だよ";
  if (k == "even") return q.args[static_cast<size_t>(s.position - 1)] + "は 2で われるよ";
  if (k == "oddnumber") return q.args[static_cast<size_t>(s.position - 1)] + "は 2で われないよ";
  if (k == "flag") return pos + "が おなじだよ";
  if (const auto it = kMost.find(k); it != kMost.end()) return it->second + "のは " + pos;
  return s.explanation;
}

std::string colour(const Question& q, const std::string& name) { return colour_name(q, name); }

std::string choice(const Question& q, int i) {
  const std::string& c = q.choices.at(static_cast<size_t>(i));
  const std::string& k = q.kind;
  if (k == "clock") return clock_in_words(q) ? clock_words(c) : c;
  if (k == "shape" || k == "pattern") return shape_name(q, c);
  if (k == "colour" || k == "mix") return colour_name(q, c);
  return c;  // numbers and fractions read the same
}

}  // namespace ja
}  // namespace assetgen
