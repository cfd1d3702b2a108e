#pragma once
// Files for the tests: temporary folders, whole files written and read.
#include <string>

namespace testing_support {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
// The whole file; "" when it cannot be read.
std::string ReadBytes(const std::string& path);
// Anything at the path, a symbolic link too (even one to nothing).
bool Exists(const std::string& path);

}  // namespace testing_support
