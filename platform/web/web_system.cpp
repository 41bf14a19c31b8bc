// The browser's side of platform/system.h.
#include <emscripten/emscripten.h>

#include <vector>

#include "platform/log.h"
#include "platform/system.h"

// noopener: the store page gets no handle on this page (and no referrer).
// clang-format off
EM_JS(int, slime_open_url, (const char* url), {
    // With noopener the browser returns null even when the tab opened, so
    // there is nothing to test.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

// clang-format off
EM_JS(int, slime_download, (const char* name, const unsigned char* bytes, int size), {
    try {
        var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"});
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = UTF8ToString(name);
        a.rel = "noopener";
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
        return 1;
    } catch (e) {
        console.warn("download failed: " + e);
        return 0;
    }
});
// clang-format on

// Where the device has no motor (or the browser no API), nothing happens.
// clang-format off
EM_JS(void, slime_vibrate, (int ms), {
    try {
        if (typeof navigator.vibrate === "function") navigator.vibrate(ms);
    } catch (e) {
    }
});
EM_JS(int, slime_prefers_reduced_motion, (), {
    try {
        return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 0: the share sheet took it, 1: copied, 2: neither can be had. Both are
// asynchronous; a refusal there (the player closed the sheet) is no failure.
// clang-format off
EM_JS(int, slime_share_link, (const char* url), {
    var u = UTF8ToString(url);
    try {
        if (navigator.share) {
            navigator.share({ url: u }).catch(function () {});
            return 0;
        }
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(u).catch(function (e) { console.warn("share: " + e); });
            return 1;
        }
    } catch (e) {
    }
    return 2;
});
// clang-format on

namespace System {
Shared ShareLink(std::string_view url) {
    if (!IsWebAddress(url, kLinkLength)) {
        LogLine("system", "refused to share " + LogQuote(url) + ": not an http or https address");
        return Shared::Failed;
    }
    const std::string u(url);
    const int r = slime_share_link(u.c_str());
    if (r == 2) LogLine("system", "the browser has neither a share sheet nor a clipboard");
    return r == 0 ? Shared::Sheet : r == 1 ? Shared::Copied : Shared::Failed;
}

void SetClipboardWriter(std::function<bool(const std::string&)>) {}

void Vibrate(int milliseconds) {
    slime_vibrate(milliseconds < 1 ? 1 : milliseconds > 200 ? 200 : milliseconds);
}

bool PrefersReducedMotion() {
    return slime_prefers_reduced_motion() != 0;
}

void SetReducedMotion(bool) {}

bool OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        LogLine("system", "refused to open " + LogQuote(url) +
                              ": not an http or https address with a host and no user part, "
                              "without spaces or quotes");
        return false;
    }
    std::string u(url);
    return slime_open_url(u.c_str()) != 0;
}

void ReapOpeners() {}  // a tab opens at once; nothing to wait for

SavedPicture SavePicture(std::string_view fileName, const Image& image) {
    SavedPicture out;
    out.download = true;
    out.where = SafeFileName(fileName);
    std::vector<uint8_t> png;
    if (!EncodePng(image, png)) {
        LogLine("system", "could not encode the picture for the download " + out.where + " (" +
                              std::to_string(image.width) + "x" + std::to_string(image.height) +
                              ")");
        return out;
    }
    if (!slime_download(out.where.c_str(), png.data(), int(png.size()))) {
        LogLine("system", "the browser refused the download of " + out.where);
        return out;
    }
    out.ok = true;
    return out;
}
}  // namespace System
