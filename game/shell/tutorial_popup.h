/** @file tutorial_popup.h The tutorial's popup: a text-defined dialog of the script file whose buttons the tutorial's triggers wait for. */
#pragma once
#include <cstdint>

#include "vorlak/dialog/text_dialog.h"

class tutorial_popup : public vorlak::text_dialog {
public:
    /// A button: the battle goes on, the id is recorded (0 for OK and Cancel), the position
    /// remembered inside the screen, and the popup closes.
    void on_command(int32_t id) override;
};
