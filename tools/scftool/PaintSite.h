#pragma once
// The painter's page as scftool paint serves it: the web page's site where
// it was built or installed, found from the scftool executable itself (as
// the program's modules are found, never through the environment), and only
// the files it held at the start, each named in a fixed list.
#include <map>
#include <string>

namespace scftool {

struct SiteFile {
  std::string path;  // in the site folder
  std::string type;  // its Content-Type
};

struct PaintSite {
  int folder = -1;  // held open; every file is opened relative to it
  std::string where;
  std::map<std::string, SiteFile> files;  // by their names in the site ("samples/test.SCF")
};

// Finds the site beside the executable: ../web/site from a build's
// tools/scftool, ../share/scfview/web from an installed bin/scftool. Lists
// its regular files (not links) and those of its folders one deep. False
// with one line for the user in error when neither holds the page.
bool FindPaintSite(PaintSite& site, std::string& error);

// The file's bytes, or false when it is not in the list or cannot be read.
bool ReadSiteFile(const PaintSite& site, const std::string& name, std::string& bytes);

}  // namespace scftool
