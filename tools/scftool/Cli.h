#pragma once
// Command-line conventions shared by the commands: options, exit codes and
// the one line each failure leaves on standard error.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scftool {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options that take a value
  std::set<std::string> flags;                // options that stand alone

  bool Has(const std::string& option) const {
    return values.count(option) != 0 || flags.count(option) != 0;
  }
};

// Splits args into positional words and the options named in valueOptions
// and flagOptions ("--opt VALUE" and "--opt=VALUE"; "--" ends the options).
// False with the reason in error for an unknown option, a missing value or
// an option given twice.
bool ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                    const std::set<std::string>& flagOptions, Arguments& parsed,
                    std::string& error);

// A whole number from first to last, digits only; false otherwise.
bool ParseNumber(const std::string& text, int first, int last, int& number);

// One line on standard error; each gives its exit code.
int UsageError(const std::string& command, const std::string& message);
int Failure(const std::string& message);
void Note(const std::string& message);

// Whether anything (a file, folder, link) is at path.
bool PathExists(const std::string& path);

}  // namespace scftool
