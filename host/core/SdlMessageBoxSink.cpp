/*
 * Passes a raised message to the game's render backend first and falls back to an SDL dialog when
 * there is no backend or it declines.
 */
#include "host/core/SdlMessageBoxSink.h"

#include <SDL.h>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_backend.h"

namespace host {

void SdlMessageBoxSink::show(const std::string& raisedText, const std::string& raisedTitle) {
    // An empty assertion title turns the substitution off, so a default-built sink shows each box
    // as raised, even one without a title.
    const bool assertion = !assertionTitle_.empty() && raisedTitle == assertionTitle_;
    const std::string& text = assertion ? plainSentence_ : raisedText;
    const std::string title = assertion ? std::string(kPlainTitle) : raisedTitle;
    // Over the game's window when there is one; a box of its own otherwise.
    engine::RenderBackend* backend = engine::Director::getInstance()->getBackend();
    if (backend && backend->showMessageBox(text, title))
        return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        engine::log("SdlMessageBoxSink::show can not show a message box : %s", SDL_GetError());
    }
}

}  // namespace host
