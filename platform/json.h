// JSON through nlohmann-json, used without exceptions (the web build has them
// off): parse with Json::parse(text, nullptr, false) and test is_discarded().
#pragma once

#include <nlohmann/json.hpp>

using Json = nlohmann::json;
