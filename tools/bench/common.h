// What the measurements of mokurin-bench share: medians, the clock, and the round they play.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace bench {

double median(std::vector<double> v);
double percentile(std::vector<double> v, double p);
double us_since(std::int64_t t0);
std::string self_dir();  // the folder of this program; mokurin-replay is built beside it
void load_line();        // the machine's load average, printed before a measurement

// Enter starts the round, four answers give reveals, the clock runs out and the result sheet
// is shown in full before the title menu returns.
constexpr int kRoundFrames = 4115;
struct KeyEvent {
  int frame, vk;
  bool down;
};
inline constexpr KeyEvent kRoundKeys[] = {
    {10, VK_RETURN, true}, {20, VK_RETURN, false}, {260, '1', true},  {262, '1', false}, {300, '2', true},
    {302, '2', false},     {340, '3', true},       {342, '3', false}, {380, '4', true},  {382, '4', false}};
void keys_for(int frame);  // the round's keys of this frame, to the headless keyboard

// The measurements, one file each; each returns the program's exit code.
int measure_frames(int reps);
int startup_once();
int measure_startup(int reps);
int measure_memory();
int measure_audio(int cues);
int measure_underrun(int seconds);
int measure_present(int frames);

}  // namespace bench
