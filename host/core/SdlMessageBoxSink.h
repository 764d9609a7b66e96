#pragma once

#include <string>

#include "engine/message_box.h"

namespace host {

// Shows engine message boxes as desktop dialogs; only for a person at the window (a dialog
// would block a script or a headless run forever).
//
// The application's assertions (boxes with `assertionTitle`) carry developer text: the player
// sees a plain sentence instead (`plainSentence`), and the details stay in the log and the
// failure report, which hear every box as raised.
class SdlMessageBoxSink : public engine::MessageBoxSink {
  public:
    static constexpr const char* kPlainTitle = "Embervale: something went wrong";

    SdlMessageBoxSink() = default;
    SdlMessageBoxSink(std::string assertionTitle, std::string plainSentence)
        : assertionTitle_(std::move(assertionTitle)), plainSentence_(std::move(plainSentence)) {}

    void show(const std::string& text, const std::string& title) override;

  private:
    std::string assertionTitle_;
    std::string plainSentence_;
};

}  // namespace host
