// The settings store of the browser build: the whole store as one JSON text
// under one localStorage item, read once at start and written through on
// every Flush.
//
//   Prefs::Use(std::make_unique<WebSettings>("slime.settings"));
//
// A refused write (quota exceeded, storage disabled in a private window) is
// logged ("settings: ...") and Flush returns false; the values stay in memory
// and the game goes on. An unreadable item is kept aside under
// "<key>.corrupt" and the game starts with empty settings.
#pragma once

#include <string>

#include "platform/settings.h"

class WebSettings : public SettingsStore {
public:
    explicit WebSettings(std::string key);
    const std::string& key() const { return key_; }

protected:
    bool Write(const std::string& text) override;

private:
    std::string key_;
};
