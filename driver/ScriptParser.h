#pragma once
// Reads the driver's script language (see docs/script.md). Every line is
// checked before anything runs: a script with an unknown action or a
// malformed line is rejected whole, each error naming its line and reason.
#include <string>
#include <string_view>
#include <vector>

#include "driver/Script.h"

namespace pool::driver {

struct ScriptError {
    int lineNumber = 0;
    std::string line;
    std::string reason;
};

struct ParseResult {
    Script script;
    std::vector<ScriptError> errors;  // empty when the script can run
    bool ok() const { return errors.empty(); }
};

ParseResult ParseScript(std::string_view text, std::string source = "script");
// Reads and parses a file; an unreadable file is one error on line 0.
ParseResult ParseScriptFile(const std::string& path);
// "file:12: reason (line: ...)" for a report.
std::string Describe(const ScriptError& error, const std::string& source);

}  // namespace pool::driver
