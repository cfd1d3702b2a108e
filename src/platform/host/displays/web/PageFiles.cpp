// The web page's files: the one sprite file the page gives a run (the
// sample, or the file chosen or dropped), read straight from the page's
// bytes as test.SCF of the current folder; no other file exists. The page's
// runtime has no file system of its own, which it would build at every
// start for this one file.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/host/files/Quoted.h"
#include "platform/host/files/SpriteFileWords.h"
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

// Why the program refused the page's sprite, for the end of a run with exit
// code 100 (web/site/words.js): the page writes the file's name, length
// bytes of UTF-8, where scfview_page_file_name says, and shows the words
// scfview_page_file_trouble gives, ended by a 0, in the wording the painter
// and scftool use; "" when the file's size explains nothing. Buffers with
// no destructor, since the page asks after the end, when the runtime's
// destructors have run.
namespace {
char* g_pageFileName = nullptr;
char g_pageFileTrouble[host::kFileTroubleBytes];
}  // namespace
extern "C" EMSCRIPTEN_KEEPALIVE char* scfview_page_file_name(int length) {
  std::free(g_pageFileName);
  g_pageFileName = static_cast<char*>(std::malloc(static_cast<size_t>(std::max(length, 1))));
  return g_pageFileName;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* scfview_page_file_trouble(int nameLength) {
  g_pageFileTrouble[0] = 0;
  int size = scfview_page_sprite_size();
  if (size < 0 || g_pageFileName == nullptr) return g_pageFileTrouble;
  unsigned char head[host::kPictureHeadBytes];
  int taken = std::min(size, static_cast<int>(sizeof head));
  scfview_page_sprite_copy(0, taken, reinterpret_cast<char*>(head));
  std::string name =
      host::Quoted(std::string_view(g_pageFileName, static_cast<size_t>(nameLength)));
  host::SpriteFileTrouble(name.c_str(), static_cast<uint64_t>(size), head,
                          static_cast<size_t>(taken), host::FileReader::kViewer, g_pageFileTrouble,
                          sizeof g_pageFileTrouble);
  return g_pageFileTrouble;
}

namespace host {

// The page has no command line: nothing is ever given to be served.
bool ServeFile(const std::string&, Settings&, std::string& reason) {
  reason = "the page serves its own sprite file";
  return false;
}

}  // namespace host
