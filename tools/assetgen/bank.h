// The question bank: parsing tools/assetgen/questions.txt and working out each question's answer
// from what its picture shows, so the position of the right choice can be checked against the
// game's answer keys.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

struct Question {
  int number = 0;
  int line = 0;  // in the bank file, for messages
  std::string kind;
  std::vector<std::string> args;
  std::vector<std::string> choices;  // empty for kinds whose four pictures are the choices
};

struct Solution {
  int position = 0;         // 1-4
  std::string explanation;  // one short line for the answer picture
};

struct BankError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Kinds whose four numbered pictures are the choices (odd one out, biggest, ...).
bool picture_choices(const std::string& kind);
// The line printed over the picture.
std::string prompt(const Question& q);

std::vector<Question> parse_bank(const std::string& text);  // throws BankError
Solution solve(const Question& q);                          // throws BankError
// Every problem of the bank against the keys, one message each; empty when the bank is sound.
std::vector<std::string> check_bank(const std::vector<Question>& bank, const std::int16_t* keys, size_t key_count);

// Where the n items of a counting picture go, inside a w x h box (centres, in texels). The
// counting questions' answer is the size of this list, the very list the picture is drawn from.
struct Spot {
  double x, y;
};
std::vector<Spot> scatter(int n, double w, double h);

// Colour names of the bank and their RGB.
bool colour_rgb(const std::string& name, std::uint32_t* rgb);
std::string capitalized(const std::string& s);

}  // namespace assetgen
