// What the game asks of the system around it, the same call on every backend.
//
//   System::OpenUrl("https://example.org/app");   // cross-promotion: a store page
//   System::SavePicture("slime.png", image);       // the ASMR screen's capture
//
// OpenUrl takes http and https addresses only (anything else is refused and
// logged): the desktop hands it to the system's opener, the browser opens a new
// tab with noopener so the page opened cannot reach the game. SavePicture
// writes a PNG: into the pictures folder on the desktop, as a download in the
// browser. Both return false (and log "system: ...") when nothing happened.
#pragma once

#include <string>
#include <string_view>

#include "resources.h"

namespace System {
bool OpenUrl(std::string_view url);
bool SavePicture(std::string_view fileName, const Image& image);

// Shared checks, so both backends refuse the same things.
bool IsWebAddress(std::string_view url);  // http:// or https://, no spaces or control characters
std::string SafeFileName(
    std::string_view name);  // folders and odd characters removed; "picture.png" when empty
}  // namespace System
