#pragma once

#include <map>
#include <string>

namespace Json {
class Value;
}

// The inventory item kinds. The values are fixed: items are compared by value everywhere and
// saved by name. 18 (one past the last kind) means none.
enum PropsType {
    Props_Mask = 0,
    Props_Mask_KuZi = 1,
    Props_RMB_5 = 2,
    Props_RMB_10 = 3,
    Props_Screwdriver = 4,
    Props_Lighter = 5,
    Props_Key = 6,
    Props_Wanglaoji = 7,
    Props_Wanglaoji_Empty = 8,
    Props_Wanglaoji_Banlangen = 9,
    Props_Wanglaoji_Ban_Water = 10,
    Props_Wanglaoji_Smk = 11,
    Props_Wanglaoji_Ring_Pull = 12,
    Props_Paper = 13,
    Props_Ring_WC = 14,
    Props_Ring_Rubbish = 15,
    Props_Banlangen = 16,
    Props_Chicken = 17,
};

// The number of item kinds: every value from 0 below it is one.
constexpr int kPropsKindCount = 18;
// The value no item has; what a failed name lookup gives.
constexpr int kPropsTypeNone = kPropsKindCount;

// One item kind: its value, the name files save it by, its inventory picture, and whether its
// detail panel offers a use button.
struct PropsKindRow {
    int value;
    const char* name;
    const char* picture;
    bool usable;
};

// Every kind, in value order. The content check reads it too, so it lives here in full.
inline constexpr PropsKindRow kPropsKinds[] = {
    {Props_Mask, "Props_Mask", "PKG1_prop_mask_get.png", true},
    {Props_Mask_KuZi, "Props_Mask_KuZi", "PKG1_prop_mask_kuzi_get.png", true},
    {Props_RMB_5, "Props_RMB_5", "PKG1_prop_RMB_5_get.png", false},
    {Props_RMB_10, "Props_RMB_10", "PKG1_prop_RMB_10_get.png", false},
    {Props_Screwdriver, "Props_Screwdriver", "PKG1_prop_screwdriver_get.png", false},
    {Props_Lighter, "Props_Lighter", "PKG1_prop_lighter_get.png", false},
    {Props_Key, "Props_Key", "PKG1_prop_key_get.png", false},
    {Props_Wanglaoji, "Props_Wanglaoji", "PKG1_prop_wanglaoji_get_ACT1.png", true},
    {Props_Wanglaoji_Empty, "Props_Wanglaoji_Empty", "PKG1_prop_wanglaoji_get_ACT2.png", false},
    {Props_Wanglaoji_Banlangen, "Props_Wanglaoji_Banlangen",
     "PKG1_prop_wanglaoji_get_banlangen.png", false},
    {Props_Wanglaoji_Ban_Water, "Props_Wanglaoji_Ban_Water", "PKG1_prop_wanglaoji_get_water.png",
     false},
    {Props_Wanglaoji_Smk, "Props_Wanglaoji_Smk", "PKG1_prop_wanglaoji_get_ACT3.png", true},
    {Props_Wanglaoji_Ring_Pull, "Props_Wanglaoji_Ring_Pull", "PKG1_prop_pull_tab_get.png", false},
    {Props_Paper, "Props_Paper", "PKG1_prop_bumf_get.png", false},
    {Props_Ring_WC, "Props_Ring_WC", "PKG1_prop_ring_get.png", false},
    {Props_Ring_Rubbish, "Props_Ring_Rubbish", "PKG1_prop_ring_rubbish_get.png", false},
    {Props_Banlangen, "Props_Banlangen", "PKG1_prop_banlangen_get.png", false},
    {Props_Chicken, "Props_Chicken", "PKG1_prop_chicken_get.png", false},
};
static_assert(sizeof(kPropsKinds) / sizeof(kPropsKinds[0]) == kPropsKindCount);

// The enumeration name of a kind ("Props_Key"), nullptr for a value no kind has. The table is
// the fixed enumeration, so a name can be checked before any file is read.
const char* propsKindEnumName(int kind);

// The catalogue of item pictures (fixed), texts and sounds (from "config/props.txt").
class PropsParser {
  public:
    static PropsParser* getParser();

    // Reads "config/props.txt" again: its texts and sounds replace those read before. An
    // unreadable file raises the assertion and changes nothing.
    void reload();
    // Texts in another language over those read: for each element of `describs` (the props
    // file's form) of a known kind, the texts it has replace the kind's; sounds stay.
    void overrideTexts(const Json::Value& describs);

    std::string getImageFileName(PropsType type) const;
    // "Unkown-Cliked Msg!" when the kind has no entry.
    std::string getDescribe(PropsType type) const;
    std::string getDoubleClickedString(PropsType type) const;
    std::string getDoubleClickedMusicFile(PropsType type) const;
    std::string getUseItemClickedString(PropsType type) const;
    std::string getUseItemClickedMusicFile(PropsType type) const;
    std::string getAddString(PropsType type) const;
    std::string getAddMusicFile(PropsType type) const;

    // 18 (with the assertion) for an unlisted name.
    int getEnumValueByName(std::string name) const;
    // Whether the name is one of the kinds (no assertion).
    bool isKnownEnumName(const std::string& name) const;
    // "" (with the assertion) for an unlisted value.
    std::string getEnumNameByValue(int value) const;

  private:
    PropsParser();
    void init();
    void init_image();
    bool init_describ(const Json::Value& describs);
    static std::string lookup(const std::map<int, std::string>& table, PropsType type);

    std::map<int, std::string> images_;
    std::map<int, std::string> describes_;
    std::map<int, std::string> doubleClickedMsgs_;
    std::map<int, std::string> useItemClickedMsgs_;
    std::map<int, std::string> gettedMsgs_;
    std::map<int, std::string> doubleClickedMusics_;
    std::map<int, std::string> useItemClickedMusics_;
    std::map<int, std::string> gettedMusics_;
    std::map<std::string, int> valuesByName_;
    std::map<int, std::string> namesByValue_;
    std::string fileText_;
};
