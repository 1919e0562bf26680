/** @file offer_window.h The panel that shows the offer inside the lobby host's window. */
#pragma once
#include <cstdint>

#include "plat/types.h"
#include "plugin/offer_record.h"
#include "vorlak/window/drawn_window.h"

/// A child of the host's window, centred in it at half its width and a third of its height,
/// showing the scenario and the difficulty of the offer. Clicks and commands do nothing.
class offer_window : public vorlak::drawn_window {
public:
    ~offer_window() override;
    /// Creates the panel in `host` showing `offer` (kept, not copied). The creation's code.
    vorlak::result open(plat::hwnd host, const offer_record* offer);
    /// Destroys the panel and forgets the offer.
    void close();
    void draw() override;
    const offer_record* offer() const { return offer_; }

private:
    const offer_record* offer_ = nullptr;
};

/// The panel of the plug-in.
extern offer_window offer_panel;
