/*
 * Checks a text question bank against the game's answer keys. parse_bank turns each line into a
 * Question holding its number, kind, arguments and the written choices after each "|". solve finds
 * the answer position in one of two ways. For written kinds it works out the answer from the
 * arguments and finds the one matching choice; for picture kinds it picks which of the four
 * pictured arguments answers. Every rule violation goes through fail as a BankError naming the
 * question and line. check_bank catches these per question and gathers them, so one bad question
 * does not hide the rest.
 */
#include "tools/assetgen/bank.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

namespace assetgen {
namespace {

// Items the counting kinds and most/fewest can draw; kOddItems below is the wider set allowed as
// the shape part of "odd" arguments.
const std::set<std::string> kCountItems = {"star", "heart", "apple", "fish", "flower", "leaf", "ball"};
const std::set<std::string> kShapes = {"circle", "square", "triangle", "star", "heart", "oval", "hexagon"};
const std::set<std::string> kOddItems = {"circle", "square", "triangle", "star",   "heart",
                                         "apple",  "ball",   "leaf",     "flower", "fish"};
const std::map<std::string, std::uint32_t> kColours = {
    {"red", 0xE8453C},   {"orange", 0xF59B2B}, {"yellow", 0xF7D03C}, {"green", 0x4CAF50},
    {"blue", 0x3D7FD9},  {"purple", 0x8E5BC4}, {"white", 0xFFFFFF},  {"pink", 0xF7A1C0},
    {"brown", 0x8D5B3A}, {"grey", 0x9A9A9A},   {"black", 0x2B2B2B},
};
// Keyed by an ordered pair; mix_answer looks up both orders, so each mix is listed once.
const std::map<std::pair<std::string, std::string>, std::string> kMixes = {
    {{"red", "yellow"}, "orange"}, {{"blue", "yellow"}, "green"}, {{"red", "blue"}, "purple"},
    {{"red", "white"}, "pink"},    {{"black", "white"}, "grey"},
};

[[noreturn]] void fail(const Question& q, const std::string& what) {
  throw BankError("question " + std::to_string(q.number) + " (line " + std::to_string(q.line) + "): " + what);
}

// stoi must consume the whole string: "12a" stops after 2 characters and fails as not a number,
// and stoi's own exceptions (non-numeric or overflowing text) are folded into the same message by
// setting used to 0.
int number(const Question& q, const std::string& s, int lo, int hi) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used);
  } catch (...) {
    used = 0;
  }
  if (used != s.size() || s.empty()) fail(q, "'" + s + "' is not a number");
  if (v < lo || v > hi) fail(q, "'" + s + "' is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

void need_args(const Question& q, size_t n) {
  if (q.args.size() != n) fail(q, q.kind + " takes " + std::to_string(n) + " arguments");
}

std::vector<int> numbers(const Question& q, size_t from, int lo, int hi) {
  std::vector<int> v;
  for (size_t i = from; i < q.args.size(); ++i) v.push_back(number(q, q.args[i], lo, hi));
  return v;
}

// Position (1-4) of the one value that `better` puts first; fails on a tie.
template <class Better>
int unique_best(const Question& q, const std::vector<int>& v, Better better) {
  // The first loop finds a candidate; the second requires it to be strictly better than every
  // other, so with values 5 9 9 2 and "bigger" the tie between the two 9s fails.
  if (v.size() != 4) fail(q, "needs four values");
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (better(v[i], v[best])) best = i;
  for (int i = 0; i < 4; ++i)
    if (i != best && !better(v[best], v[i])) fail(q, "two pictures tie for the answer");
  return best + 1;
}

// prompt asks with n = 2 to get the plural; only fish and leaf are irregular here.
std::string plural(const std::string& item, int n) {
  if (n == 1) return item;
  if (item == "fish") return item;
  if (item == "leaf") return "leaves";
  return item + "s";
}

// Example: "h:red,white+circle:blue" splits into stripes "red,white" (two known colours) and
// emblem "circle:blue". An empty stripe, as in "h:red,,blue", fails because the empty name is no
// colour. The emblem shapes accepted are circle, star and diamond.
bool valid_flag(const std::string& f) {
  // h:|v:C1,C2[,C3][+circle:C|+cross:C]
  if (f.size() < 3 || (f[0] != 'h' && f[0] != 'v') || f[1] != ':') return false;
  std::string rest = f.substr(2), emblem;
  const size_t plus = rest.find('+');
  if (plus != std::string::npos) {
    emblem = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
  }
  std::stringstream ss(rest);
  std::string c;
  int stripes = 0;
  while (std::getline(ss, c, ',')) {
    if (!kColours.count(c)) return false;
    ++stripes;
  }
  if (stripes < 1 || stripes > 3) return false;
  if (emblem.empty()) return true;
  const size_t colon = emblem.find(':');
  if (colon == std::string::npos) return false;
  const std::string shape = emblem.substr(0, colon);
  return (shape == "circle" || shape == "star" || shape == "diamond") && kColours.count(emblem.substr(colon + 1));
}

// One written kind's worked answer, the explanation shown with it, and how choices are compared
// against it.
struct Written {
  std::string answer;
  std::string explanation;
  bool by_value = false;  // fractions compare by value
};

// The numerator may be 0..100 and the denominator 1..100, so the division never divides by zero.
double fraction_value(const Question& q, const std::string& s) {
  const size_t slash = s.find('/');
  if (slash == std::string::npos) fail(q, "'" + s + "' is not a fraction");
  const int a = number(q, s.substr(0, slash), 0, 100), b = number(q, s.substr(slash + 1), 1, 100);
  return static_cast<double>(a) / b;
}

// The kinds with written choices: what each picture's answer is, worked out from its arguments.
Written count_answer(const Question& q) {
  need_args(q, 2);
  if (!kCountItems.count(q.args[0])) fail(q, "cannot draw '" + q.args[0] + "'");
  // The count is the number of spots scatter lays out for the requested amount, so the answer is
  // taken from what the layout holds.
  const int n = static_cast<int>(scatter(number(q, q.args[1], 1, 15), 120, 70).size());
  return {std::to_string(n), "There are " + std::to_string(n) + " " + plural(q.args[0], n) + "."};
}

Written sum_answer(const Question& q) {
  const std::string& k = q.kind;
  need_args(q, 2);
  const int a = number(q, q.args[0], 0, 20), b = number(q, q.args[1], 0, 20);
  // The kind picks the operation; "sub" with 3 and 5 gives -2 and is rejected as negative.
  const int r = k == "add" ? a + b : k == "sub" ? a - b : a * b;
  if (r < 0) fail(q, "negative answer");
  const char* op = k == "add" ? " + " : k == "sub" ? " \u2212 " : " \u00D7 ";
  return {std::to_string(r), std::to_string(a) + op + std::to_string(b) + " = " + std::to_string(r)};
}

Written sequence_answer(const Question& q) {
  need_args(q, 4);
  const auto t = numbers(q, 0, 0, 999);
  const int d = t[1] - t[0];
  // An arithmetic row wins first: 2 5 8 11 has step 3, so the answer is 14 with "+3 each time"; a
  // constant row is excluded here by d != 0.
  if (t[2] - t[1] == d && t[3] - t[2] == d && d != 0) {
    const std::string step = d > 0 ? "+" + std::to_string(d) : "\u2212" + std::to_string(-d);
    return {std::to_string(t[3] + d), step + " each time"};
  }
  // Then a whole-number ratio above 1: 2 6 18 54 has f = 3 and answers 162; the t[0] != 0 check
  // keeps the modulo from dividing by zero.
  if (t[0] != 0 && t[1] % t[0] == 0) {
    const int f = t[1] / t[0];
    if (f > 1 && t[2] == t[1] * f && t[3] == t[2] * f)
      return {std::to_string(t[3] * f), "\u00D7" + std::to_string(f) + " each time"};
  }
  fail(q, "the row has no steady step");
}

Written clock_answer(const Question& q) {
  need_args(q, 2);
  const int h = number(q, q.args[0], 1, 12), m = number(q, q.args[1], 0, 59);
  // The minutes must be written with two digits: "05" passes, while "5" is rejected even though
  // its value is fine.
  if (q.args[1].size() != 2 || m % 5 != 0) fail(q, "minutes must be two digits on a five-minute mark");
  char buf[8];
  std::snprintf(buf, sizeof buf, "%d:%02d", h, m);
  return {buf, std::string("It is ") + buf + "."};
}

Written fraction_answer(const Question& q) {
  need_args(q, 3);
  if (q.args[0] != "circle" && q.args[0] != "square" && q.args[0] != "bar") fail(q, "unknown fraction shape");
  // The shaded count is limited to 1..n-1 and the fraction is reduced by the gcd: 2 of 8 becomes
  // 1/4. by_value lets a choice written "2/8" match as well.
  const int n = number(q, q.args[1], 2, 8), s = number(q, q.args[2], 1, n - 1);
  if (q.args[0] == "square" && n != 2 && n != 4) fail(q, "a square cuts into 2 or 4");
  const int g = std::gcd(s, n);
  const std::string f = std::to_string(s / g) + "/" + std::to_string(n / g);
  return {f, std::to_string(s) + " of " + std::to_string(n) + " shaded = " + f, true};
}

Written sides_answer(const Question& q) {
  need_args(q, 1);
  const int n = number(q, q.args[0], 3, 10);
  return {std::to_string(n), "It has " + std::to_string(n) + " sides."};
}

Written shape_answer(const Question& q) {
  need_args(q, 1);
  if (!kShapes.count(q.args[0])) fail(q, "cannot draw '" + q.args[0] + "'");
  return {capitalized(q.args[0]), "It is a " + q.args[0] + "."};
}

Written colour_answer(const Question& q) {
  need_args(q, 1);
  if (!kColours.count(q.args[0])) fail(q, "unknown colour '" + q.args[0] + "'");
  return {capitalized(q.args[0]), "It is " + q.args[0] + "."};
}

Written mix_answer(const Question& q) {
  need_args(q, 2);
  auto it = kMixes.find({q.args[0], q.args[1]});
  if (it == kMixes.end()) it = kMixes.find({q.args[1], q.args[0]});
  if (it == kMixes.end()) fail(q, "no known mix of " + q.args[0] + " and " + q.args[1]);
  return {capitalized(it->second), "They make " + it->second + "."};
}

Written pattern_answer(const Question& q) {
  // Finds the smallest period p that repeats through the whole row and fits at least twice. For
  // circle square circle square circle (length 5), p = 1 fails, and p = 2 repeats with 4 <= 5. The
  // answer is args[3], "square", the item that would follow. A row whose only repeat is longer
  // than half its length fails.
  if (q.args.size() < 4 || q.args.size() > 6) fail(q, "pattern takes 4 to 6 shapes");
  for (const auto& s : q.args)
    if (!kShapes.count(s)) fail(q, "cannot draw '" + s + "'");
  const size_t len = q.args.size();
  for (size_t p = 1; p < len; ++p) {
    bool repeats = true;
    for (size_t i = p; i < len; ++i) repeats = repeats && q.args[i] == q.args[i - p];
    if (repeats && 2 * p <= len) return {capitalized(q.args[len - p]), "It repeats every " + std::to_string(p) + "."};
  }
  fail(q, "the shapes do not repeat");
}

const std::map<std::string, Written (*)(const Question&)> kWrittenKinds = {
    {"count", count_answer},  {"add", sum_answer},       {"sub", sum_answer},           {"mul", sum_answer},
    {"seq", sequence_answer}, {"clock", clock_answer},   {"fraction", fraction_answer}, {"sides", sides_answer},
    {"shape", shape_answer},  {"colour", colour_answer}, {"mix", mix_answer},           {"pattern", pattern_answer},
};

// When the shapes differ the answer names the odd shape ("The only fish."); otherwise it names the
// odd colour ("The only red one.").
std::string odd_description(const std::string& odd, const std::string& common) {
  const auto split = [](const std::string& s) {
    const size_t c = s.find(':');
    return std::pair<std::string, std::string>{s.substr(0, c), c == std::string::npos ? "" : s.substr(c + 1)};
  };
  const auto [os, oc] = split(odd);
  const auto [cs, cc] = split(common);
  if (os != cs) return "The only " + os + ".";
  return "The only " + oc + " one.";
}

}  // namespace

// Only an ASCII lowercase first letter is changed; anything else comes back as it was.
std::string capitalized(const std::string& s) {
  std::string r = s;
  if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 'a' + 'A');
  return r;
}

// On an unknown name out is left untouched and false is returned.
bool colour_rgb(const std::string& name, std::uint32_t* out) {
  auto it = kColours.find(name);
  if (it == kColours.end()) return false;
  *out = it->second;
  return true;
}

// An unknown kind gets "?"; the count prompt uses at(0), which throws std::out_of_range when there
// are no arguments.
std::string prompt(const Question& q) {
  const std::string& k = q.kind;
  if (k == "count") return "How many " + plural(q.args.at(0), 2) + "?";
  if (k == "add" || k == "sub" || k == "mul") return "Work it out!";
  if (k == "seq") return "What comes next?";
  if (k == "clock") return "What time is it?";
  if (k == "fraction") return "Name the fraction!";
  if (k == "sides") return "How many sides?";
  if (k == "shape") return "What shape is this?";
  if (k == "colour") return "What colour is this?";
  if (k == "mix") return "Mix! What colour?";
  if (k == "pattern") return "What comes next?";
  if (k == "odd") return "Which is different?";
  if (k == "biggest") return "Which is biggest?";
  if (k == "smallest") return "Which is smallest?";
  if (k == "longest") return "Which is longest?";
  if (k == "shortest") return "Which is shortest?";
  if (k == "most") return "Find the most!";
  if (k == "fewest") return "Find the fewest!";
  if (k == "even") return "Which one is even?";
  if (k == "oddnumber") return "Which one is odd?";
  if (k == "flag") return "Find the same flag!";
  return "?";
}

// Example: n = 7, w = 120 gives 2 rows of up to 4, with pitch 30. Row 0 holds 4 items from x0 = 60
// - 45 - 3.6 = 11.4, and row 1 holds 3 from x0 = 60 - 30 + 3.6 = 33.6. Rows shift by 12% of the
// pitch in alternate directions, and items alternate 2 units above and below the row's centre.
std::vector<Spot> scatter(int n, double w, double h) {
  // A neat grid, every other row nudged sideways so the items look placed by hand.
  std::vector<Spot> spots;
  // Zero or negative counts lay out nothing, so callers that count spots get 0.
  if (n <= 0) return spots;
  const int rows = n <= 4 ? 1 : n <= 10 ? 2 : 3;
  const int per_row = (n + rows - 1) / rows;
  int left = n;
  for (int r = 0; r < rows; ++r) {
    const int here = std::min(per_row, left);
    left -= here;
    const double y = h * (r + 0.5) / rows;
    const double pitch = w / per_row;
    const double x0 = w / 2 - pitch * (here - 1) / 2 + ((r % 2) ? pitch * 0.12 : -pitch * 0.12);
    for (int i = 0; i < here; ++i) spots.push_back({x0 + pitch * i, y + ((i % 2) ? 2.0 : -2.0)});
  }
  return spots;
}

// Everything after '#' on a line is dropped and blank lines are skipped, though line_no still
// counts them. The first token must be an integer and the second is the kind. Tokens up to the
// first "|" are arguments, and each "|" starts a choice whose words are joined by single spaces.
// An empty choice, as from "| |" or a trailing "|", is kept.
std::vector<Question> parse_bank(const std::string& text) {
  std::vector<Question> bank;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::vector<std::string> toks;
    for (std::string t; ls >> t;) toks.push_back(t);
    if (toks.empty()) continue;
    Question q;
    q.line = line_no;
    size_t used = 0;
    try {
      q.number = std::stoi(toks[0], &used);
    } catch (...) {
      used = 0;
    }
    if (used != toks[0].size())
      throw BankError("line " + std::to_string(line_no) + ": a question starts with its number");
    if (toks.size() < 2) throw BankError("line " + std::to_string(line_no) + ": no kind");
    q.kind = toks[1];
    size_t i = 2;
    for (; i < toks.size() && toks[i] != "|"; ++i) q.args.push_back(toks[i]);
    std::string choice;
    bool any = false;
    for (; i < toks.size(); ++i) {
      if (toks[i] == "|") {
        if (any) q.choices.push_back(choice);
        choice.clear();
        any = true;
      } else {
        choice += (choice.empty() ? "" : " ") + toks[i];
      }
    }
    if (any) q.choices.push_back(choice);
    bank.push_back(q);
  }
  return bank;
}

namespace {

// The kinds whose four pictures are the choices: which picture is the answer.
Solution odd_one(const Question& q) {
  // Each argument must be SHAPE:COLOUR with a shape from kOddItems and a known colour. Position i
  // answers when the other three are identical and it differs: star:red star:red fish:red star:red
  // gives 3.
  need_args(q, 4);
  for (const auto& a : q.args) {
    const size_t c = a.find(':');
    std::uint32_t unused;
    if (c == std::string::npos || !kOddItems.count(a.substr(0, c)) || !colour_rgb(a.substr(c + 1), &unused))
      fail(q, "'" + a + "' is not SHAPE:COLOUR");
  }
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> rest;
    for (int j = 0; j < 4; ++j)
      if (j != i) rest.push_back(q.args[static_cast<size_t>(j)]);
    if (rest[0] == rest[1] && rest[1] == rest[2] && q.args[static_cast<size_t>(i)] != rest[0])
      return {i + 1, odd_description(q.args[static_cast<size_t>(i)], rest[0])};
  }
  fail(q, "no single item differs");
}

Solution extreme_size(const Question& q) {
  const std::string& k = q.kind;
  need_args(q, 5);
  // Sizes come from arguments 1 to 4 and must lie in 4..64; argument 0 is not read here.
  const auto v = numbers(q, 1, 4, 64);
  const bool most = k == "biggest" || k == "longest";
  const int p = unique_best(q, v, [&](int a, int b) { return most ? a > b : a < b; });
  return {p, std::to_string(p) + " is the " + k + "."};
}

Solution extreme_group(const Question& q) {
  need_args(q, 5);
  if (!kCountItems.count(q.args[0])) fail(q, "cannot draw '" + q.args[0] + "'");
  std::vector<int> drawn;
  // Counts go through scatter as they are drawn in the picture boxes, with each box's amount
  // limited to 1..9.
  for (int n : numbers(q, 1, 1, 9)) drawn.push_back(static_cast<int>(scatter(n, 50, 30).size()));
  const bool most = q.kind == "most";
  const int p = unique_best(q, drawn, [&](int a, int b) { return most ? a > b : a < b; });
  return {p, "Box " + std::to_string(p) + " has " + std::to_string(drawn[static_cast<size_t>(p - 1)]) + "."};
}

// Exactly one of the four values may have the wanted remainder; two even numbers for "even", or
// none, fail.
Solution parity(const Question& q) {
  need_args(q, 4);
  const auto v = numbers(q, 0, 0, 99);
  const int want = q.kind == "even" ? 0 : 1;
  int found = 0, where = 0;
  for (int i = 0; i < 4; ++i)
    if (v[static_cast<size_t>(i)] % 2 == want) {
      ++found;
      where = i + 1;
    }
  if (found != 1) fail(q, "needs exactly one " + std::string(want ? "odd" : "even") + " number");
  return {where, std::to_string(v[static_cast<size_t>(where - 1)]) + (want ? " is odd." : " is even.")};
}

// Arguments are TARGET = F1 F2 F3 F4; matches compare the exact spelling, so the same flag written
// differently does not count.
Solution same_flag(const Question& q) {
  need_args(q, 6);
  if (q.args[1] != "=") fail(q, "flag TARGET = F1 F2 F3 F4");
  for (size_t i = 0; i < 6; ++i)
    if (i != 1 && !valid_flag(q.args[i])) fail(q, "'" + q.args[i] + "' is not a flag");
  int found = 0, where = 0;
  for (int i = 0; i < 4; ++i)
    if (q.args[static_cast<size_t>(i) + 2] == q.args[0]) {
      ++found;
      where = i + 1;
    }
  if (found != 1) fail(q, "needs exactly one flag like the target");
  return {where, "Flag " + std::to_string(where) + " is the same."};
}

const std::map<std::string, Solution (*)(const Question&)> kPictureKinds = {
    {"odd", odd_one},           {"biggest", extreme_size}, {"smallest", extreme_size}, {"longest", extreme_size},
    {"shortest", extreme_size}, {"most", extreme_group},   {"fewest", extreme_group},  {"even", parity},
    {"oddnumber", parity},      {"flag", same_flag},
};

// The one written choice that equals the answer worked out from the picture.
Solution written_choice(const Question& q, const Written& w) {
  // Duplicate choices are rejected before matching. Fractions compare by value within 1e-9, and a
  // choice that is not a fraction makes fraction_value fail the question.
  if (q.choices.size() != 4) fail(q, "needs four choices");
  int found = 0, where = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < i; ++j)
      if (q.choices[static_cast<size_t>(i)] == q.choices[static_cast<size_t>(j)]) fail(q, "two choices are the same");
    const std::string& c = q.choices[static_cast<size_t>(i)];
    const bool right = w.by_value ? std::abs(fraction_value(q, c) - fraction_value(q, w.answer)) < 1e-9 : c == w.answer;
    if (right) {
      ++found;
      where = i + 1;
    }
  }
  if (found != 1) fail(q, std::to_string(found) + " choices equal the answer " + w.answer);
  return {where, w.explanation};
}

}  // namespace

bool picture_choices(const std::string& k) { return kPictureKinds.count(k) > 0; }

Solution solve(const Question& q) {
  // Written kinds are looked up first; a picture kind must come with no written choices, since its
  // answer is a picture position.
  if (const auto w = kWrittenKinds.find(q.kind); w != kWrittenKinds.end()) return written_choice(q, w->second(q));
  const auto p = kPictureKinds.find(q.kind);
  if (p == kPictureKinds.end()) fail(q, "unknown kind '" + q.kind + "'");
  if (!q.choices.empty()) fail(q, "the pictures are the choices; no written choices");
  return p->second(q);
}

// A count mismatch is reported but checking goes on. A question whose number is out of order gets
// no further checks. A repeat is the same kind and arguments, whatever the choices. Answers are
// compared with keys only for questions within key_count.
std::vector<std::string> check_bank(const std::vector<Question>& bank, const std::int16_t* keys, size_t key_count) {
  std::vector<std::string> problems;
  if (bank.size() != key_count)
    problems.push_back("the bank has " + std::to_string(bank.size()) + " questions, the game " +
                       std::to_string(key_count));
  std::set<std::string> seen;
  for (size_t i = 0; i < bank.size(); ++i) {
    const Question& q = bank[i];
    if (q.number != static_cast<int>(i) + 1) {
      problems.push_back("line " + std::to_string(q.line) + ": question " + std::to_string(q.number) + " where " +
                         std::to_string(i + 1) + " belongs");
      continue;
    }
    std::string key = q.kind;
    for (const auto& a : q.args) key += " " + a;
    if (!seen.insert(key).second)
      problems.push_back("question " + std::to_string(q.number) + " repeats an earlier one");
    try {
      // Only BankError is caught and recorded; other exceptions, such as out_of_range from
      // prompt-style access, pass on to the caller.
      const Solution s = solve(q);
      if (i < key_count && s.position != keys[i])
        problems.push_back("question " + std::to_string(q.number) + ": the answer is choice " +
                           std::to_string(s.position) + " but the game expects " + std::to_string(keys[i]));
    } catch (const BankError& e) {
      problems.push_back(e.what());
    }
  }
  return problems;
}

}  // namespace assetgen
