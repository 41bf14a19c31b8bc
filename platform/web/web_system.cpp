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

namespace System {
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
