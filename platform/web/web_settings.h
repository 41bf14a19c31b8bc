// The settings store of the browser build: the whole store as one JSON text
// under one localStorage item, read once at start and written through on
// every Flush.
//
//   Prefs::Use(std::make_unique<WebSettings>("slime.settings"));
//
// A refused write (quota exceeded, storage disabled in a private window) is
// logged ("settings: ...") and Flush returns false; the values stay in memory
// and the game goes on. An item that is not strict JSON is kept aside under
// "<key>.corrupt-<milliseconds>" (the newest few are kept) and the game starts
// with the keys it could read; when the browser will not keep the copy, the
// item is still replaced by those keys.
//
// One tab (or installed app window) at a time owns the item, through the
// Web Locks API; the others play on, write only what they changed into an
// item of their own ("<key>.tab-<id>") and show a notice. When the owner
// closes, the next tab takes over: it reads the item again and puts its own
// changes onto it (the coins add up). A tab that closes while another owns
// the item leaves its changes to the owner, or, if that is gone too, to the
// next tab that takes over.
#pragma once

#include <string>

#include "platform/settings.h"

class WebSettings : public SettingsStore {
public:
    explicit WebSettings(std::string key);
    ~WebSettings() override;
    const std::string& key() const { return key_; }
    bool owner() const { return owner_; }

    // From the page's locks and events.
    void Owned(bool waited);  // this tab holds the lock now
    void Waiting();           // another tab holds it
    void OthersClosed();      // another tab left its changes
    void Closing();           // this tab's page goes

protected:
    bool Write(const std::string& text) override;

private:
    bool ReadStored();  // false when the browser would not let it be read
    std::string StoredText() const;
    void KeepAside(const std::string& text);
    void MergeLeftChanges();
    std::string ChangesText(bool closed) const;
    std::string key_;
    std::string tabKey_;        // where this tab's changes go while it does not own the item
    Values base_;               // the item's values as last read or written
    std::string readText_;      // and its text then
    bool owner_ = false;        // holds the lock (or the browser has no locks)
    bool closing_ = false;      // the page is going: what it changed is handed on
    bool replaceItem_ = false;  // the item was unreadable: the owner writes it anew
};
