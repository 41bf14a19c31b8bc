// The debug log. Game code writes the fixed texts players never see ("Done",
// "Coin Increase"); engine modules write tagged lines ("settings: ..."). Tests
// read the lines back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A line of the game's own, as it stands.
void DebugLog(std::string_view text);
// A tagged line of an engine module: "tag: text".
void LogLine(std::string_view tag, std::string_view text);
// A name or address from outside (saved data, a link) ready for a line:
// quoted, unprintable bytes as \xNN, cut after 120 characters.
std::string LogQuote(std::string_view text);

namespace Log {
const std::vector<std::string>& Lines();  // the most recent lines, oldest first
bool Contains(std::string_view text);     // any line containing text
int Count(std::string_view exactLine);
void Clear();
void SetEcho(bool toStderr);  // default: on
// Whether DebugLog lines echo too (default: on); module lines follow SetEcho.
void SetDebugEcho(bool on);
}  // namespace Log
