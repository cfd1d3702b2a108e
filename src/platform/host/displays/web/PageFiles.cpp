// The web page's files: the one sprite file the page gives a run (the
// sample, or the file chosen or dropped), read straight from the page's
// bytes as test.SCF of the current folder; no other file exists. The page's
// runtime has no file system of its own, which it would build at every
// start for this one file.
#include <emscripten.h>

#include <cstring>
#include <string_view>

#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/host/pc/DosNames.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/ServedFile.h"

// clang-format off
EM_JS(int, scfview_page_sprite_size, (), {
  return Module.scfviewSprite ? Module.scfviewSprite.length : -1;
});
EM_JS(void, scfview_page_sprite_copy, (double from, int count, char* out), {
  HEAPU8.set(Module.scfviewSprite.subarray(from, from + count), out);
});
// clang-format on

namespace {

constexpr uint16_t kFileNotFound = 2;

// test.SCF as DOS finds it, the current folder named outright or not.
bool IsTheSprite(std::string_view name) {
  if (name.size() > 2 && name[0] == '.' && (name[1] == '\\' || name[1] == '/')) {
    name.remove_prefix(2);
  }
  return host::SameDosName(name, "TEST.SCF");
}

}  // namespace

uint16_t machine::OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length) {
  int size =
      IsTheSprite(std::string_view(Name.Chars, Name.Length)) ? scfview_page_sprite_size() : -1;
  if (size < 0) return kFileNotFound;
  if (Mode != 0) return kAccessDenied;  // the page's file is only read
  auto& files = host::TheMachine().openFiles;
  int32_t handle = 0;
  while (files.count(handle) != 0) ++handle;
  files[handle] = host::OpenFile{};
  Handle = handle;
  Length = static_cast<uint32_t>(size);
  return 0;
}

uint16_t machine::ReadFile(int32_t Handle, void* Bytes, uint16_t Count) {
  host::OpenFile& file = host::TheMachine().openFiles.at(Handle);
  uint64_t size = static_cast<uint64_t>(scfview_page_sprite_size());
  uint64_t take = file.offset + Count <= size ? Count : size - file.offset;
  scfview_page_sprite_copy(static_cast<double>(file.offset), static_cast<int>(take),
                           static_cast<char*>(Bytes));
  file.offset += take;
  return take == Count ? 0 : kReadPastEnd;
}

void machine::CloseFile(int32_t Handle) { host::TheMachine().openFiles.erase(Handle); }

namespace host {

// The page has no command line: nothing is ever given to be served.
bool ServeFile(const std::string&, Settings&, std::string& reason) {
  reason = "the page serves its own sprite file";
  return false;
}

}  // namespace host
