// The command line: the input is split into arguments at NUL bytes.
#include "platform/app/CommandLine.h"

#include "FuzzTarget.h"

TW_FUZZ_TARGET(commandline) {
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  tw::ParseResult r = tw::ParseCommandLine(args);
  if (!r.error.empty()) tw::fuzz::ExpectOneLine(r.error, "a usage error");
}
