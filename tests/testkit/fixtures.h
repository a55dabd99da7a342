// Small files the tests make for themselves: temporary folders, BMP, PNG and WAV files, and a
// data folder that lets the game start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/wav_write.h"

namespace testkit {

std::string temp_dir();  // a fresh folder under the system's temporary directory
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

// 24-bit BMP from 0xAARRGGBB pixels (alpha dropped).
void write_bmp24(const std::string& path, int w, int h, const std::vector<std::uint32_t>& pixels);
void write_png(const std::string& path, int w, int h, const std::vector<std::uint32_t>& pixels);

// A RIFF WAVE file with a "fmt " chunk and a "data" chunk holding data.
using WavSpec = formats::WavFormat;
using formats::wav_bytes;
// Pieces for files that are not what they claim.
std::string chunk(const char id[4], const std::string& body);  // word-aligned
std::string riff(const char form[4], const std::string& body);
std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);

// A data folder in dir: small textures and short sounds, every file the game loads. Uses the
// generated assets when the build has them.
void make_data_dir(const std::string& dir);

}  // namespace testkit
