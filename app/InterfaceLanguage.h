#pragma once

#include <string>

// The language of the interface: the texts, the pictures with words and the spoken instructions
// and praise. What the games teach (the Chinese names with their pinyin and voices, the English
// names and voices) is the same in both. Chinese is the program's own; English is the other.
//
// The language is chosen once at start, before the application launches: --lang wins, then a
// remembered choice, then the locale (LC_ALL, LC_MESSAGES, LANG: the first one set). zh* locales,
// no locale at all and the C/POSIX locale give Chinese; every other locale gives English.
class InterfaceLanguage {
public:
    enum class Language { Chinese, English };

    // "zh" or "en" (the --lang values); nullopt-like false for anything else.
    static bool fromCode(const std::string& code, Language& out);
    static const char* code(Language language);

    // The language a locale name asks for ("zh_CN.UTF-8" Chinese, "de_DE" English, "" or "C"
    // Chinese).
    static Language fromLocaleName(const std::string& locale);
    // The locale of this process's environment: LC_ALL, then LC_MESSAGES, then LANG.
    static Language fromEnvironment();

    // The language of this run. Chinese until set.
    static void set(Language language);
    static Language current();
    static bool isEnglish() { return current() == Language::English; }

    // The string table of the current language: "strings.plist" (Chinese) or "strings_en.plist".
    static std::string stringTableFile();
    // The folder of the current language's own assets inside an assets folder ("lang/en/"), or ""
    // for Chinese, whose assets are the common ones. It is searched before the common folder.
    static std::string assetFolder();

    // Puts the current language's asset folder before each asset search path and loads its
    // string table. Called once by the application when it launches.
    static void apply();

    // 1..99 written out in the current language's words: "三十七", "thirty-seven"; "" outside.
    static std::string numberWords(int n);
    static std::string chineseNumber(int n);
    static std::string englishNumber(int n);
};
