// Every Mandarin voice is spoken from the pinyin kept beside its characters in content/ (the
// synthesiser's own reading of characters gets polyphones and tone changes wrong): the pinyin is
// made of real syllables, each with at most one tone mark on the vowel that carries it, and has
// exactly one syllable per character.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "Manifest.h"

namespace fp_assets_test {
namespace {

// The syllables of standard Mandarin without tones (ü written as ü).
const std::set<std::string>& syllables() {
    static const std::set<std::string> all = [] {
        const char* table =
            "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu "
            "ca cai can cang cao ce cen ceng ci cong cou cu cuan cui cun cuo "
            "cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan chuang chui chun chuo "
            "da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou du duan dui dun duo "
            "e ei en eng er fa fan fang fei fen feng fo fou fu "
            "ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo "
            "ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo "
            "ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun "
            "ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang kui kun kuo "
            "la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lun luo lü lüe "
            "ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu "
            "na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nuo nü nüe "
            "o ou pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu "
            "qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun "
            "ran rang rao re ren reng ri rong rou ru rua ruan rui run ruo "
            "sa sai san sang sao se sen seng si song sou su suan sui sun suo "
            "sha shai shan shang shao she shei shen sheng shi shou shu shua shuai shuan shuang shui shun shuo "
            "ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo "
            "wa wai wan wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun "
            "ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun "
            "za zai zan zang zao ze zei zen zeng zi zong zou zu zuan zui zun zuo "
            "zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo";
        std::set<std::string> s;
        std::istringstream in(table);
        for (std::string w; in >> w;) s.insert(w);
        return s;
    }();
    return all;
}

// Empty when `syllable` is one well-formed pinyin syllable with tone marks, else what is wrong.
std::string syllableFault(const std::string& syllable) {
    static const std::map<std::string, char> marked = {
        {"ā", 'a'}, {"á", 'a'}, {"ǎ", 'a'}, {"à", 'a'}, {"ē", 'e'}, {"é", 'e'}, {"ě", 'e'}, {"è", 'e'},
        {"ī", 'i'}, {"í", 'i'}, {"ǐ", 'i'}, {"ì", 'i'}, {"ō", 'o'}, {"ó", 'o'}, {"ǒ", 'o'}, {"ò", 'o'},
        {"ū", 'u'}, {"ú", 'u'}, {"ǔ", 'u'}, {"ù", 'u'}, {"ǖ", 'v'}, {"ǘ", 'v'}, {"ǚ", 'v'}, {"ǜ", 'v'}};
    std::string plain;            // ü as v while looking for the vowel that carries the tone
    int marks = 0, markAt = -1;
    for (const std::string& ch : utf8Chars(syllable)) {
        if (auto it = marked.find(ch); it != marked.end()) {
            ++marks;
            markAt = static_cast<int>(plain.size());
            plain += it->second;
        } else if (ch == "ü") {
            plain += 'v';
        } else if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z' && ch[0] != 'v') {
            plain += ch;
        } else {
            return "\"" + ch + "\" is not a pinyin letter";
        }
    }
    if (marks > 1) return "more than one tone mark";
    std::string spelled;
    for (char c : plain) spelled += c == 'v' ? std::string("ü") : std::string(1, c);
    if (!syllables().count(spelled)) return "not a Mandarin syllable";
    if (marks == 1) {
        // The tone sits on a or e, on the o of ou, else on the last vowel.
        size_t carrier = plain.find('a');
        if (carrier == std::string::npos) carrier = plain.find('e');
        if (carrier == std::string::npos) carrier = plain.find("ou");
        if (carrier == std::string::npos) carrier = plain.find_last_of("iouv");
        if (static_cast<int>(carrier) != markAt) return "the tone mark is on the wrong vowel";
    }
    return "";
}

std::vector<std::string> pinyinSyllables(const std::string& pinyin) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : pinyin + " ") {
        if (std::string("- ,.!?;:").find(c) != std::string::npos) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

size_t hanziCount(const std::string& text) {
    size_t n = 0;
    for (const std::string& ch : utf8Chars(text)) {
        std::uint32_t cp = codePoint(ch);
        n += (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF);
    }
    return n;
}

// Empty when `pinyin` is a right reading of `chinese` in form, else what is wrong.
std::string pinyinFault(const std::string& chinese, const std::string& pinyin) {
    std::vector<std::string> parts = pinyinSyllables(pinyin);
    if (hanziCount(chinese) == 0) return "no Chinese characters";
    if (parts.size() != hanziCount(chinese))
        return std::to_string(parts.size()) + " syllables for " + std::to_string(hanziCount(chinese)) + " characters";
    for (const std::string& s : parts)
        if (std::string f = syllableFault(s); !f.empty()) return "\"" + s + "\": " + f;
    return "";
}

TEST(SpokenChinese, TheSyllableCheckFindsTheUsualSlips) {
    for (const char* good : {"píng", "guǒ", "lǜ", "nüè", "de", "qié", "liú", "huì", "zhǎng", "ér", "yuè"})
        EXPECT_EQ(syllableFault(good), "") << good;
    for (const char* bad : {"gúo", "lǐù", "xyz", "pingguo", "zhan4", "lv", "shíì", "Ping"})
        EXPECT_NE(syllableFault(bad), "") << bad;
    EXPECT_EQ(pinyinFault("我是苹果，红红的。", "wǒ shì píng-guǒ, hóng-hóng de."), "");
    EXPECT_NE(pinyinFault("我是苹果。", "wǒ shì píng-guǒ de."), "");
    EXPECT_NE(pinyinFault("苹果", "苹果"), "");
}

// One Mandarin text of the content that becomes a voice, with the pinyin it is spoken from.
struct SpokenText {
    std::string where, chinese, pinyin;
};

// Every Mandarin voice text of the content tables; what is not one goes to `bad`.
std::vector<SpokenText> spokenTexts(std::vector<std::string>& bad) {
    // Each table and the columns of the Chinese texts it speaks with their pinyin.
    struct Spoken {
        const char* table;
        size_t chinese, pinyin;
    };
    const Spoken spoken[] = {
        {"game662.txt", 3, 4}, {"game515.txt", 2, 3}, {"game619.txt", 2, 3}, {"game619.txt", 7, 8},
        {"game661.txt", 2, 3}, {"game303.txt", 2, 3}, {"game410.txt", 3, 4}, {"game410.txt", 8, 9},
    };
    std::vector<SpokenText> out;
    for (const Spoken& s : spoken) {
        for (const ContentRow& r : readContentTable(s.table)) {
            if (r.cells.size() <= std::max(s.chinese, s.pinyin)) {
                bad.push_back(r.where + ": too few columns");
                continue;
            }
            out.push_back({r.where, r.cells[s.chinese], r.cells[s.pinyin]});
        }
    }
    // The prompts: "@key" speaks a text of strings.txt.
    std::map<std::string, std::string> texts;
    for (const ContentRow& r : readContentTable("strings.txt")) texts[r.cells.at(0)] = r.cells.at(1);
    for (const ContentRow& r : readContentTable("speech.txt")) {
        if (r.cells.size() != 4u) {
            bad.push_back(r.where + ": not 4 columns");
            continue;
        }
        std::string text = r.cells[2];
        if (text.rfind('@', 0) == 0) text = texts[text.substr(1)];
        if (r.cells[1] == "zh") {
            out.push_back({r.where, text, r.cells[3]});
        } else if (!r.cells[3].empty()) {
            bad.push_back(r.where + ": a " + r.cells[1] + " prompt has pinyin");
        }
    }
    return out;
}

TEST(SpokenChinese, EveryMandarinVoiceHasPinyinWithOneSyllablePerCharacter) {
    std::vector<std::string> bad;
    const std::vector<SpokenText> spoken = spokenTexts(bad);
    for (const SpokenText& s : spoken) {
        std::string fault = pinyinFault(s.chinese, s.pinyin);
        if (!fault.empty()) bad.push_back(s.where + ": " + s.pinyin + ": " + fault);
    }
    EXPECT_GT(spoken.size(), 200u);  // every table was read
    EXPECT_TRUE(bad.empty()) << bad.size() << " Mandarin voices with faulty pinyin:\n" << joinLines(bad);
}

// Characters read by their meaning in the word they stand in: wherever one of these words is
// spoken, its syllables are these (tone marks included).
TEST(SpokenChinese, CharactersWithTwoReadingsAreSpokenAsTheWordMeansThem) {
    struct Word {
        const char* chinese;
        const char* pinyin;
    };
    const Word words[] = {
        {"可以当", "kě yǐ dàng"},   // "can serve as": 当 as in 当作
        {"当作", "dàng zuò"},
        {"当成", "dàng chéng"},
    };
    std::vector<std::string> bad;
    size_t found = 0;
    for (const SpokenText& s : spokenTexts(bad)) {
        if (!pinyinFault(s.chinese, s.pinyin).empty()) continue;   // the test above reports it
        // Characters and syllables pair up one to one, the Chinese characters only.
        std::vector<std::string> hanzi;
        for (const std::string& ch : utf8Chars(s.chinese))
            if (hanziCount(ch)) hanzi.push_back(ch);
        const std::vector<std::string> syllable = pinyinSyllables(s.pinyin);
        for (const Word& w : words) {
            const std::vector<std::string> chars = utf8Chars(w.chinese);
            const std::vector<std::string> reading = pinyinSyllables(w.pinyin);
            for (size_t at = 0; at + chars.size() <= hanzi.size(); ++at) {
                if (!std::equal(chars.begin(), chars.end(), hanzi.begin() + static_cast<std::ptrdiff_t>(at))) continue;
                ++found;
                if (!std::equal(reading.begin(), reading.end(), syllable.begin() + static_cast<std::ptrdiff_t>(at)))
                    bad.push_back(s.where + ": " + w.chinese + " is read " + w.pinyin + " in " + s.pinyin);
            }
        }
    }
    EXPECT_GT(found, 0u) << "the content speaks none of the words";
    EXPECT_TRUE(bad.empty()) << joinLines(bad);
}

} // namespace
} // namespace fp_assets_test
