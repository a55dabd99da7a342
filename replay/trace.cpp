/*
 * Builds one JSON object per frame for the replay trace. It holds the frame number, every
 * game-state field listed in state_fields.h, the cues, the sprite draws the device recorded, the
 * quit flag, the keys held down and the rand call count. Json appends text to the caller's string
 * and tracks only whether a comma is due before the next item. Strings are written without
 * escaping.
 */
#include "replay/trace.h"

#include <cinttypes>

#include "game/state.h"
#include "gfx/device.h"
#include "platform/backend.h"
#include "platform/crt.h"
#include "replay/key_script.h"

namespace replay {
namespace {

// first_ is true when the next item opens a list or follows a key, so no comma goes before it.
class Json {
 public:
  explicit Json(std::string* out) : out_(out) {}
  void key(const char* k) {
    sep();
    *out_ += '"';
    *out_ += k;
    *out_ += "\":";
    // A value belongs to the key just written, so no comma may come between them.
    first_ = true;  // the value follows without a comma
  }
  void num(long long v) {
    sep();
    *out_ += std::to_string(v);
  }
  void boolean(bool v) {
    sep();
    *out_ += v ? "true" : "false";
  }
  void str(const char* s) {
    sep();
    *out_ += '"';
    *out_ += s;
    *out_ += '"';
  }
  void null() {
    sep();
    *out_ += "null";
  }
  void raw(const std::string& s) {
    sep();
    *out_ += s;
  }
  void open(char c) {
    sep();
    *out_ += c;
    first_ = true;
  }
  // first_ becomes false here, so a sibling written after this list or object gets its comma, as
  // in [{...},{...}].
  void close(char c) {
    *out_ += c;
    first_ = false;
  }
  template <typename T>
  void field(const char* k, T v) {
    key(k);
    if constexpr (std::is_same_v<T, bool>)
      boolean(v);
    else
      num(static_cast<long long>(v));
  }
  template <typename T, std::size_t N>
  void array(const char* k, const T (&values)[N]) {
    key(k);
    open('[');
    for (const T& v : values) {
      if constexpr (std::is_same_v<T, bool>)
        boolean(v);
      else
        num(static_cast<long long>(v));
    }
    close(']');
  }

 private:
  void sep() {
    if (!first_) *out_ += ',';
    first_ = false;
  }
  std::string* out_;
  bool first_ = true;
};

// A null texture becomes JSON null in write_draw, and any texture not listed here becomes "other".
const char* texture_name(const IDirect3DTexture9* t) {
  if (!t) return nullptr;
  if (t == lpText_Mokurin01) return "question";
  if (t == lpText_Mokurin02) return "answer";
  if (t == lpText_data01) return "ui";
  if (t == lpText_Background) return "background";
  return "other";
}

std::string scale_text(float s) {
  char buf[32];
  // %g gives short, fixed text for each value, such as 3.8 or 0.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
  return buf;
}

}  // namespace

namespace {

void write_cues(Json& j, const std::vector<CueRecord>& cues) {
  j.key("cues");
  j.open('[');
  for (const CueRecord& c : cues) {
    j.open('{');
    j.key("cue");
    j.str(CueName(c.cue));
    j.field("voice", c.voice);
    j.close('}');
  }
  j.close(']');
}

void write_draw(Json& j, const SpriteDraw& d) {
  j.open('{');
  j.key("tex");
  if (const char* n = texture_name(d.tex))
    j.str(n);
  else
    j.null();
  j.key("src");
  if (d.has_src) {
    j.open('[');
    j.num(d.src.left);
    j.num(d.src.top);
    j.num(d.src.right);
    j.num(d.src.bottom);
    j.close(']');
  } else {
    j.null();
  }
  j.key("pos");
  j.open('[');
  j.raw(scale_text(d.x));
  j.raw(scale_text(d.y));
  j.close(']');
  char tint[16];
  // The tint is written as eight uppercase hex digits, for example FFFFFFFF.
  std::snprintf(tint, sizeof tint, "%08" PRIX32, d.tint);
  j.key("tint");
  j.str(tint);
  j.key("scale");
  j.raw(scale_text(d.scale_x));
  j.close('}');
}

}  // namespace

void write_trace_line(int frame, const std::vector<CueRecord>& cues, bool quit, std::string* out) {
  Json j(out);
  j.open('{');
  j.field("frame", frame);
// Each FIELD or ARRAY line in state_fields.h becomes a field named after its variable, written in
// that header's order.
#define FIELD(type, name, start) j.field(#name, name);
#define ARRAY(type, name, count) j.array(#name, name);
#include "game/state_fields.h"
#undef FIELD
#undef ARRAY

  write_cues(j, cues);
  j.key("draws");
  j.open('[');
  // Without a device the draws list stays empty.
  if (lpD3DDevice)
    for (const SpriteDraw& d : lpD3DDevice->frame_draws()) write_draw(j, d);
  j.close(']');

  j.field("quit", quit);
  j.key("keys");
  j.open('[');
  // Held keys are listed in kKeys order, whatever order they were pressed in.
  for (const KeyName& k : kKeys)
    if (backend::headless::key(k.vk)) j.str(k.name);
  j.close(']');
  j.field("rand_calls", crt::rand_calls());
  j.close('}');
}

}  // namespace replay
