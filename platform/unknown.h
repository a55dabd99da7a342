// Reference-counted platform objects. Every object the game creates is counted while alive and
// its final release is written to a log, so shutdown order and leaks can be checked.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

class Unknown {
 public:
  explicit Unknown(std::string name);
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

  UINT AddRef();
  UINT Release();
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

 protected:
  virtual ~Unknown();

 private:
  std::string name_;
  UINT refs_ = 1;
};

namespace objects {
int live_count();
// Names of the objects whose last reference went away, in order. Recording is off by default.
void record_releases(bool on);
const std::vector<std::string>& release_log();
void clear_release_log();
}  // namespace objects
