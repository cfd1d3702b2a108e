#pragma once
// A descriptor the machine holds for a whole run (the served file, the
// snapshot folder), opened once at start so that what its path names later
// does not matter. Shared by every copy of the settings that carry it and
// closed with the last.
#include <unistd.h>

#include <memory>

namespace host {

class HeldDescriptor {
 public:
  explicit HeldDescriptor(int fd) : fd_(fd) {}
  ~HeldDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

using SharedDescriptor = std::shared_ptr<const HeldDescriptor>;

}  // namespace host
