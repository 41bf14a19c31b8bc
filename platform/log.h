// The debug log. Game code writes the fixed texts players never see ("Done",
// "Coin Increase"); engine modules write tagged lines ("settings: ..."), a
// warning about something missing or refused (LogLine) or a plain note of
// what happened (LogInfo). Tests read the lines back.
//
// Where lines go: warnings to stderr; debug texts and notes to stdout only
// when asked (--verbose); every line to the log file when one is open (the
// desktop runner opens $XDG_STATE_HOME/slime/log.txt). In the browser stderr
// is the console's warnings and stdout its messages, and a release build
// keeps notes off it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line of the game's own, as it stands.
void DebugLog(std::string_view text);
// A tagged warning of an engine module: "tag: text".
void LogLine(std::string_view tag, std::string_view text);
// A tagged note that nothing is wrong with: kept and filed like a debug text.
void LogInfo(std::string_view tag, std::string_view text);
// A name or address from outside (saved data, a link) ready for a line:
// quoted, unprintable bytes as \xNN, cut after 120 characters.
std::string LogQuote(std::string_view text);

namespace Log {
const std::vector<std::string>& Lines();  // the most recent lines, oldest first
bool Contains(std::string_view text);     // any line containing text
int Count(std::string_view exactLine);
void Clear();
void SetEcho(bool toStderr);  // warnings to stderr (default: on)
// Debug texts and notes to stdout (default: off; on in a debug web build).
void SetDebugEcho(bool on);

// Every line from now on (and the kept ones first) also goes to `path`, each
// after its local time, the file created 0600 in a folder made 0700. Past
// maxBytes the file is renamed to "path.1" (replacing the one before) and a
// new one begun, so the log never takes more than about twice maxBytes.
// False with the reason when the file cannot be opened.
constexpr size_t kFileLimit = 512 * 1024;
bool UseFile(const std::string& path, std::string& error, size_t maxBytes = kFileLimit);
void CloseFile();
const std::string& FilePath();  // empty when no file is open
// $XDG_STATE_HOME/APP/log.txt, else ~/.local/state/APP/log.txt with ~ from
// HOME or the password database; empty when there is no home either.
std::string DefaultFilePath(std::string_view app);
}  // namespace Log
