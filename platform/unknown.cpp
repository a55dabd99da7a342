/*
 * Counts live Unknown objects across the process. While recording is on, it logs each object's
 * name as its last reference is released and it deletes itself.
 */
#include "platform/unknown.h"

#include <utility>

namespace {
int g_live = 0;
bool g_record = false;
std::vector<std::string>& log_storage() {
  static std::vector<std::string> log;
  return log;
}
}  // namespace

Unknown::Unknown(std::string name) : name_(std::move(name)) { ++g_live; }
Unknown::~Unknown() { --g_live; }

UINT Unknown::AddRef() { return ++refs_; }

UINT Unknown::Release() {
  if (refs_ == 0) return 0;
  UINT left = --refs_;
  if (left == 0) {
    // The name is copied into the log before delete this, which destroys name_.
    if (g_record) log_storage().push_back(name_);
    delete this;
  }
  return left;
}

namespace objects {
int live_count() { return g_live; }
void record_releases(bool on) { g_record = on; }
const std::vector<std::string>& release_log() { return log_storage(); }
void clear_release_log() { log_storage().clear(); }
}  // namespace objects
