#pragma once

#include "engine/message_box.h"

namespace host {

// Shows engine message boxes as desktop dialogs; only for a person at the window (a dialog
// would block a script or a headless run forever).
class SdlMessageBoxSink : public engine::MessageBoxSink {
  public:
    void show(const std::string& text, const std::string& title) override;
};

}  // namespace host
