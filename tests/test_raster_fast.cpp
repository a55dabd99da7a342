// The fast rasterizer against the reference one: the very same pixels, bit for bit, on random
// sprites of every kind and on the real frames of a round of the game.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "gfx/image_load.h"
#include "gfx/raster.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {
struct Tex : IDirect3DTexture9 {
  Tex(int w, int h) : IDirect3DTexture9(w, h, "test") {}
  ~Tex() override = default;
};
// Holds one reference to a test texture and releases it on scope exit; copying is deleted so each
// texture is released exactly once.
struct TexRef {
  Tex* t;
  explicit TexRef(Tex* tex) : t(tex) {}
  TexRef(const TexRef&) = delete;
  TexRef& operator=(const TexRef&) = delete;
  ~TexRef() { t->Release(); }
};

using Frame = std::vector<std::uint32_t>;

// First differing pixel, for a readable failure.
std::string first_difference(const Frame& a, const Frame& b) {
  // Scans in row-major order of a 640-wide frame, so index 1283 reports pixel (3, 2); the empty
  // string on no difference is what the EXPECT compares against.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "pixel (%zu, %zu): fast %08X, reference %08X", i % 640, i / 640, a[i], b[i]);
      return buf;
    }
  return "";
}

void expect_same_pixels(std::uint32_t clear, const std::vector<SpriteDraw>& draws, const std::string& what) {
  // The two frames start with different fill values, so any pixel one rasterizer fails to write
  // after its clear shows up as a difference.
  Frame fast(640 * 480, 0x12345678u), ref(640 * 480, 0x9ABCDEF0u);
  gfx::rasterize(clear, draws.data(), draws.size(), fast.data());
  gfx::rasterize_reference(clear, draws.data(), draws.size(), ref.data());
  EXPECT_EQ(first_difference(fast, ref), "") << what;
}

}  // namespace

// Random sprites over every path: opaque, keyed and half-transparent texels; white, constant-alpha
// and coloured tints; unscaled and magnified; clipped on every side; odd widths for the tails.
TEST(RasterFast, SamePixelsAsReferenceOnRandomSprites) {
  // A fixed seed draws the same sprites on every run, so a failing round can be repeated.
  std::mt19937 rng(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TexRef tex(new Tex(257, 131));
  for (int i = 0; i < 257 * 131; ++i) {
    // Kind 1 gives all-zero keyed texels and kind 0 alpha 255; kinds 2 and 3 both draw alpha from
    // 0 to 255.
    const int kind = pick(0, 3);  // opaque, keyed, half, anything
    std::uint32_t rgb = static_cast<std::uint32_t>(rng()) & 0xFFFFFFu;
    std::uint32_t a = kind == 0 ? 255u : kind == 1 ? 0u : static_cast<std::uint32_t>(pick(0, 255));
    tex.t->texels()[i] = (a << 24) | (kind == 1 ? 0u : rgb);
  }
  // Runs of opaque and keyed texels, as the atlases have them.
  for (int y = 10; y < 60; ++y)
    for (int x = 20; x < 140; ++x) tex.t->texels()[y * 257 + x] |= 0xFF000000u;
  // A block of all-zero texels, a long keyed run.
  for (int y = 70; y < 120; ++y)
    for (int x = 100; x < 250; ++x) tex.t->texels()[y * 257 + x] = 0;
  const std::uint32_t tints[] = {0xFFFFFFFFu, 0x37FFFFFFu, 0x50000000u, 0xB40000FFu, 0xC8FFFFFFu, 0x00FFFFFFu};
  const float scales[] = {1.0f, 3.8f, 2.0f, 1.5f, 0.75f};
  for (int round = 0; round < 40; ++round) {
    std::vector<SpriteDraw> draws;
    for (int n = 0; n < 12; ++n) {
      SpriteDraw d{};
      d.tex = tex.t;
      // About one draw in five has no source rectangle and uses the whole texture.
      d.has_src = pick(0, 4) != 0;
      // Source rectangles may start off the texture, be empty (width or height 0) or run past its
      // right and bottom edges, so source clipping is compared too.
      const int l = pick(-5, 250), t = pick(-5, 125);
      d.src = {l, t, l + pick(0, 140), t + pick(0, 100)};
      d.x = static_cast<float>(pick(-200, 660)) + (pick(0, 3) == 0 ? 0.5f : 0.0f);
      d.y = static_cast<float>(pick(-150, 500));
      d.tint = pick(0, 2) == 0 ? static_cast<std::uint32_t>(rng()) : tints[pick(0, 5)];
      d.scale_x = d.scale_y = scales[pick(0, 4)];
      // Scaled sprites get their picked position divided by the scale: at 3.8, a picked x of 380
      // becomes 100.
      if (d.scale_x != 1.0f) {
        d.x /= d.scale_x;
        d.y /= d.scale_y;
      }
      draws.push_back(d);
    }
    expect_same_pixels(static_cast<std::uint32_t>(rng()), draws, "random round " + std::to_string(round));
  }
}

// The frames of a real round: title menu, countdown, play, answer reveals, result sequence and
// the title menu with the finished sheet, with the generated textures.
TEST(RasterFast, SamePixelsAsReferenceOnTheFramesOfARound) {
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  testkit::ReplayArgs args;
  args.frames = 4115;
  args.dir = dir;
  // Enter held from frame 10 to 20, then keys 1 to 4 each held for two frames, forty frames apart.
  args.keys =
      "10 Enter down\n20 Enter up\n260 1 down\n262 1 up\n300 2 down\n302 2 up\n340 3 down\n342 3 up\n"
      "380 4 down\n382 4 up\n";
  const testkit::Replay r = testkit::run_replay(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.frames.size(), 4115u);

  struct File {
    const char* name;
    const char* file;
    int side;
  };
  // Each image is decoded into a square texture of the given side.
  const File files[] = {{"question", "Mokurin02.png", 2048},
                        {"answer", "Mokurin03.png", 2048},
                        {"ui", "data01.bmp", 1024},
                        {"background", "Background.png", 1024}};
  // Raw pointers by the names the frame records use; keep owns the references and releases them
  // when the test ends.
  std::map<std::string, Tex*> textures;
  std::vector<std::unique_ptr<TexRef>> keep;
  for (const File& f : files) {
    gfx::Image img;
    std::string error;
    ASSERT_TRUE(gfx::decode_image(dir + "/data/" + f.file, f.side, f.side, &img, &error)) << error;
    Tex* t = new Tex(f.side, f.side);
    keep.push_back(std::make_unique<TexRef>(t));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t v = img.texels[static_cast<size_t>(y * img.width + x)];
        // Texels of exactly this value become all-zero keyed texels; every other texel is copied
        // as decoded.
        t->texels()[y * f.side + x] = v == 0xFFFF00FFu ? 0u : v;
      }
    textures[f.name] = t;
  }

  int checked = 0;
  std::map<std::string, int> phases;
  // Every seventh frame from 1 to 4110: 588 frames, enough for the final check of more than 500.
  for (int frame = 1; frame <= 4115; frame += 7) {
    const nlohmann::json& f = r.frame(frame);
    std::vector<SpriteDraw> draws;
    for (const nlohmann::json& j : f["draws"]) {
      SpriteDraw d{};
      // at() throws on a texture name missing from the table.
      d.tex = textures.at(j["tex"].get<std::string>());
      d.has_src = !j["src"].is_null();
      if (d.has_src) d.src = {j["src"][0], j["src"][1], j["src"][2], j["src"][3]};
      d.x = j["pos"][0].get<float>();
      d.y = j["pos"][1].get<float>();
      d.tint = static_cast<std::uint32_t>(std::stoul(j["tint"].get<std::string>(), nullptr, 16));
      d.scale_x = d.scale_y = j["scale"].get<float>();
      draws.push_back(d);
    }
    // The first set flag in this order names the phase, so a frame with both Result_Flg and
    // Answer_Flg counts as result.
    const char* phase = f["Result_Flg"]       ? "result"
                        : f["Answer_Flg"]     ? "reveal"
                        : f["Game_Now_Flg"]   ? "play"
                        : f["Game_Start_Flg"] ? "countdown"
                                              : "title";
    ++phases[phase];
    expect_same_pixels(0xFF0000FFu, draws, "frame " + std::to_string(frame) + " (" + phase + ")");
    ++checked;
  }
  // The sampled frames must reach every phase, or some drawing paths would go uncompared.
  for (const char* phase : {"title", "countdown", "play", "reveal", "result"})
    EXPECT_GT(phases[phase], 0) << "no frame of the " << phase << " phase was compared";
  EXPECT_GT(checked, 500);
}
