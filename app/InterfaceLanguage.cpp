/*
 * Keeps one current language for the process and derives from it the asset folder, the string
 * table and the words for numbers. The language can be read from a two-letter code or from the
 * environment's locale, and set stores it without further effect. apply has to follow set: it
 * rebuilds the search paths and loads the matching strings. The getters and numberWords read
 * `chosen` on each call, so between the two calls they already answer for the new language.
 */
#include "app/InterfaceLanguage.h"

#include <cstdlib>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/services/StringTable.h"

using namespace engine;

namespace {

InterfaceLanguage::Language chosen = InterfaceLanguage::Language::Chinese;

// The assets of the English interface, inside each assets folder.
constexpr const char* kEnglishFolder = "lang/en/";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

bool InterfaceLanguage::fromCode(const std::string& code, Language& out) {
    if (code == "zh") {
        out = Language::Chinese;
        return true;
    }
    if (code == "en") {
        out = Language::English;
        return true;
    }
    return false;
}

const char* InterfaceLanguage::code(Language language) { return language == Language::English ? "en" : "zh"; }

InterfaceLanguage::Language InterfaceLanguage::fromLocaleName(const std::string& locale) {
    // "C", "C.UTF-8" and "POSIX" name no language and get the default, Chinese. "zh_TW" is Chinese
    // as well, and anything else, such as "de_DE", becomes English.
    if (locale.empty() || locale == "C" || locale == "POSIX" || startsWith(locale, "C.")) return Language::Chinese;
    if (startsWith(locale, "zh")) return Language::Chinese;
    return Language::English;
}

InterfaceLanguage::Language InterfaceLanguage::fromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides, in the order of precedence POSIX gives them; an
        // empty one counts as unset.
        if (value && *value) return fromLocaleName(value);
    }
    return Language::Chinese;
}

void InterfaceLanguage::set(Language language) { chosen = language; }

InterfaceLanguage::Language InterfaceLanguage::current() { return chosen; }

std::string InterfaceLanguage::stringTableFile() { return isEnglish() ? "strings_en.plist" : "strings.plist"; }

std::string InterfaceLanguage::assetFolder() { return isEnglish() ? kEnglishFolder : ""; }

void InterfaceLanguage::apply() {
    // The search paths without any language's folder, then with the current one's before each.
    static const std::string languageFolders[] = {kEnglishFolder};
    FileUtils* files = FileUtils::getInstance();
    // Earlier language folders are taken out first, so repeated calls don't pile them up. From
    // "a/", English gives "a/lang/en/" and "a/"; applying Chinese after that gives "a/" again.
    std::vector<std::string> common;
    for (const std::string& path : files->getSearchPaths()) {
        bool isLanguageFolder = false;
        for (const std::string& folder : languageFolders)
            isLanguageFolder |= path.size() > folder.size() &&
                                path.compare(path.size() - folder.size(), folder.size(), folder) == 0;
        if (!isLanguageFolder) common.push_back(path);
    }
    const std::string folder = assetFolder();
    std::vector<std::string> paths;
    for (const std::string& path : common) {
        if (!folder.empty()) paths.push_back(path + folder);
        paths.push_back(path);
    }
    files->setSearchPaths(paths);
    StringTable::getInstance()->loadFile(stringTableFile());
}

std::string InterfaceLanguage::numberWords(int n) { return isEnglish() ? englishNumber(n) : chineseNumber(n); }

std::string InterfaceLanguage::chineseNumber(int n) {
    static const char* const digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (n < 1 || n > 99) return "";
    // 10 to 19 drop the leading one (15 is 十五), and the empty digits[0] adds nothing to round tens
    // (20 is 二十, 21 is 二十一).
    const int tens = n / 10, units = n % 10;
    std::string text;
    if (tens > 1) text += digits[tens];
    if (tens > 0) text += "十";
    text += digits[units];
    return text;
}

std::string InterfaceLanguage::englishNumber(int n) {
    static const char* const small[] = {"",        "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tensWords[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 1 || n > 99) return "";
    // Below 20 each number has its own word. From 20 on, a hyphen and the unit follow unless the
    // unit is 0: 40 is "forty", 42 is "forty-two".
    if (n < 20) return small[n];
    std::string text = tensWords[n / 10];
    if (n % 10) text += std::string("-") + small[n % 10];
    return text;
}
