/*
 * Splits a command's words into options and positional words and reports problems on standard
 * error. The parser only fills in a reason and returns false; the command hands that text to
 * UsageError and returns its result, so message and exit code stay together.
 */
#include "Cli.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/host/files/Quoted.h"

namespace scftool {

bool ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                    const std::set<std::string>& flagOptions, Arguments& parsed,
                    std::string& error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" is a positional word, and so is everything after "--".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      parsed.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string option = word;
    std::string value;
    bool inlineValue = false;
    size_t equals = word.find('=');
    // Only long options split at "=": "--scale=4" gives "--scale" and "4", while "-o=x.png" stays
    // whole and is refused as unknown.
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      option = word.substr(0, equals);
      value = word.substr(equals + 1);
      inlineValue = true;
    }
    if (parsed.Has(option)) {
      error = option + " is given twice";
      return false;
    }
    if (valueOptions.count(option) != 0) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          error = option + " needs a value";
          return false;
        }
        // The next word is taken whatever it looks like, so "--name --force" names "--force" and
        // sets no flag.
        value = args[++i];
      }
      parsed.values[option] = value;
    } else if (flagOptions.count(option) != 0 && !inlineValue) {
      parsed.flags.insert(option);
    } else {
      error = "unknown option " + host::Quoted(word);
      return false;
    }
  }
  return true;
}

bool ParseNumber(const std::string& text, int first, int last, int& number) {
  // At most nine digits: 999999999 still fits a 32-bit long and the cast to int.
  if (text.empty() || text.size() > 9) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < first || value > last) return false;
  number = static_cast<int>(value);
  return true;
}

int UsageError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "scftool %s: %s (see scftool %s --help)\n", command.c_str(), message.c_str(),
               command.c_str());
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "scftool: %s\n", message.c_str());
  return kExitFailure;
}

void Note(const std::string& message) { std::fprintf(stderr, "scftool: %s\n", message.c_str()); }

bool PathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as there.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace scftool
