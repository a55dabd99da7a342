/*
 * Keeps the list of late file names, compared as exact strings; a null name is never expected.
 * waiting and arrived hand off to the file-texture refresh in d3d9_hooks.h.
 */
#include "gfx/late_textures.h"

#include <algorithm>

#include "gfx/d3d9_hooks.h"

namespace gfx::late {
namespace {
std::vector<std::string> g_expected;
}  // namespace

void expect(const std::vector<std::string>& files) { g_expected = files; }

bool expected(const char* file) {
  return file && std::find(g_expected.begin(), g_expected.end(), file) != g_expected.end();
}

bool waiting() { return !g_expected.empty() && blank_file_textures() > 0; }

void arrived() { refresh_file_textures(); }

void forget() { g_expected.clear(); }

}  // namespace gfx::late
