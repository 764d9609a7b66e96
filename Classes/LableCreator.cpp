/*
 * Creates engine labels from text through one shared creator; the GBK path passes through the
 * conversion step and then joins the UTF-8 path.
 */
#include "LableCreator.h"

#include "engine/label.h"
#include "engine/log.h"

LableCreator* LableCreator::getCreator() {
    static LableCreator* instance = new LableCreator();
    return instance;
}

engine::Label* LableCreator::createByUTF8(const std::string& text, const std::string& fontName,
                                          float fontSize) {
    return engine::Label::create(text, fontName, fontSize);
}

engine::Label* LableCreator::createByGBK(const std::string& text, const std::string& fontName,
                                         float fontSize) {
    // The conversion works in place on its argument, so it gets a copy and the caller's text stays
    // untouched.
    std::string converted = text;
    GBKToUTF8(converted, "gbk", "utf-8");
    return createByUTF8(converted, fontName, fontSize);
}

int LableCreator::GBKToUTF8(std::string& text, const char* fromEncoding, const char* toEncoding) {
    // Null encoding names are logged as empty strings, since %s needs a valid pointer.
    engine::log("LableCreator::GBKToUTF8 no converter on this platform, %s to %s not done",
                fromEncoding ? fromEncoding : "", toEncoding ? toEncoding : "");
    (void)text;
    return 0;
}
