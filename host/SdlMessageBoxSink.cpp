/*
 * Shows a text in SDL's information box; when SDL cannot, the reason is only logged and the caller
 * is not told.
 */
#include "SdlMessageBoxSink.h"

#include <SDL.h>

#include "engine/log.h"

namespace host {

void SdlMessageBoxSink::show(const std::string& text, const std::string& title) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 nullptr) != 0) {
        engine::log("SdlMessageBoxSink::show can not show a message box : %s", SDL_GetError());
    }
}

}  // namespace host
