// A slime as a link a friend can open: the whole record packed into the
// address's fragment (after '#', which no browser sends to a server), as
// URL-safe base64 of a small JSON object. No account, no server.
//
//   std::string link = ShareLink::Make(slime, "https://example.org/slime/");
//   ShareLink::Opened o = ShareLink::Open(link);  // a link, or just its fragment
//   if (o.slime) list.insert(list.begin(), *o.slime); else show(o.why);
//
// A link comes from anyone: Open checks every field against what the game
// has (a texture, a decoration, a sound and a thumbnail it knows, physics
// within the ranges saved slimes are kept in, a "#RRGGBBAA" colour) and
// refuses the whole link, saying why, rather than mend it. It never carries
// coins or unlocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/slime_info.h"
#include "platform/system.h"

namespace ShareLink {

inline constexpr std::string_view kKey = "slime=";  // the fragment: "#slime=<code>"
// Longer is not one of ours: the longest the game makes (a name of four-byte
// characters and a swirl of no two nodes alike) is under 3500. The system's
// share sheet takes as long.
inline constexpr size_t kMaxLink = System::kLinkLength;

// The fragment's code for the record: base64url, no padding.
std::string Encode(const SlimeInfo& slime);
// `page` + "#slime=" + the code (a fragment `page` had is replaced).
std::string Make(const SlimeInfo& slime, std::string_view page);

struct Opened {
    std::optional<SlimeInfo> slime;
    std::string why;  // what made the link unusable, for the player's message and the log
};
// A whole link, a fragment ("#slime=…" or "slime=…") or the bare code.
Opened Open(std::string_view link);

// The page a link opens: the page the game runs on in the browser (the web
// entry point sets it), else the game's web address.
inline constexpr std::string_view kDefaultPage = "https://slimetoy.org/play/";
void SetPage(std::string page);
const std::string& Page();

// The link the game was opened with (a command-line argument, the page's
// fragment), set once by the entry point and taken by the screen that
// offers its slime.
void Offer(std::string link);
std::optional<std::string> TakeOffered();

}  // namespace ShareLink
