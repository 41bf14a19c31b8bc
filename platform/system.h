// What the game asks of the system around it, the same call on every backend.
//
//   System::OpenUrl("https://example.org/app");   // cross-promotion: a store page
//   System::SavedPicture r = System::SavePicture("slime.png", image);
//   if (r.ok) ... r.where ...                      // the ASMR screen's capture
//
// OpenUrl takes http and https addresses only (anything else is refused and
// logged): the desktop hands it to the system's opener (xdg-open, started
// without a shell and not waited for), the browser opens a new tab with
// noopener so the page opened cannot reach the game. SavePicture
// writes a PNG: on the desktop into the pictures folder ($XDG_PICTURES_DIR when
// it is an absolute path, else ~/Pictures), as a new file that never replaces
// one already there (slime.png, slime-2.png, ...); in the browser as a
// download. Both report failure (and log "system: ...") when nothing happened.
//
//   System::Vibrate(15);                        // a short buzz where there is one
//   if (System::PrefersReducedMotion()) ...     // calmer buttons, no buzzing
//
//   System::ShareLink(link);                     // the share sheet, or copied
//
// Vibrate is navigator.vibrate in the browser (nothing where it is missing);
// the desktop has no vibration and says so once. PrefersReducedMotion is the
// page's prefers-reduced-motion in the browser and SLIME_REDUCED_MOTION=1 (or
// the runner's --reduced-motion) on the desktop.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "resources.h"

namespace System {
// Hands a web address to the system's opener and returns at once: true when
// the opener started (the desktop's runs detached; how it ends is logged
// later, by ReapOpeners), false when the address is refused or nothing could
// start (logged).
bool OpenUrl(std::string_view url);
// Reaps the openers that have ended, logging each that failed ("system:
// xdg-open could not open ..."); never waits. The frame loop calls it once a
// frame; nothing to do in the browser.
void ReapOpeners();

// What became of a saved picture.
struct SavedPicture {
    bool ok = false;
    bool download = false;  // the browser took it as a download named `where`
    std::string where;      // the file written, or the one that could not be
};
SavedPicture SavePicture(std::string_view fileName, const Image& image);

// What became of a shared link.
enum class Shared { Sheet, Copied, Failed };
// Hands a web address to the system's share sheet (the browser's
// navigator.share, where there is one, as on a phone) or copies it (the
// browser's clipboard; on the desktop the window's, through the writer its
// backend sets). Anything but a web address, or no way to pass it on, is
// Failed (logged).
Shared ShareLink(std::string_view url);
void SetClipboardWriter(std::function<bool(const std::string&)> writer);

// A vibration of this many milliseconds (kept to 1..200); nothing without a motor.
void Vibrate(int milliseconds);
// The player asked for less motion. Read each time: the browser's answer
// follows the system setting while the page runs.
bool PrefersReducedMotion();
// The desktop's answer when set (the runner's flag, tests); unset: the environment.
void SetReducedMotion(bool on);

// Shared checks, so both backends refuse the same things.
// http:// or https:// (the scheme in any case) then a host, with no user part
// ("user@") and no spaces, quotes, backslashes or control characters, at most
// maxLength bytes (a shared slime's link carries the slime: kLinkLength).
inline constexpr size_t kAddressLength = 2048, kLinkLength = 4096;
bool IsWebAddress(std::string_view url, size_t maxLength = kAddressLength);
std::string SafeFileName(
    std::string_view name);  // folders and odd characters removed; "picture.png" when empty
}  // namespace System
