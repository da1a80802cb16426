/*
 * Feeds property-list text to Plist::parse and compares the tree of Values it returns, first for
 * well-formed input, then for broken input, then for files read through FileUtils and StringTable.
 * A last group checks how a Value of one type reads as another. FileUtils is a shared instance, so
 * the file test points its search paths at a TempDir and has to clear them again at the end.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Plist.h"
#include "engine/services/StringTable.h"

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Puts the body into a complete document. The body goes in unescaped, so callers write entities
// such as &amp; themselves and can also pass markup that is broken on purpose.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

// Counts line breaks, so a last line without one is not counted: an expected 1 means one finished
// line.
int stderrLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(Plist, ReadsEveryKindNestedWithChineseText) {
    auto root = Plist::parse(plist(R"(
      <dict>
        <key>loading</key><string>加载中…</string>
        <key>amp</key><string>a &amp; b &lt;c&gt;</string>
        <key>empty</key><string/>
        <key>count</key><integer>-42</integer>
        <key>big</key><integer>3000000000</integer>
        <key>ratio</key><real>0.25</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>dict</key>
        <dict>
          <key>苹果</key><array><string>píng guǒ</string><integer>1</integer><array/></array>
        </dict>
      </dict>)"));
    // Everything below dereferences root, so an empty result has to end the test here.
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getType(), Value::Type::Map);
    const ValueMap& m = root->asValueMap();
    EXPECT_EQ(m.at("loading").asString(), "加载中…");
    EXPECT_EQ(m.at("amp").asString(), "a & b <c>");
    EXPECT_EQ(m.at("empty").asString(), "");
    EXPECT_EQ(m.at("count"), Value(-42));
    // 3000000000 is beyond 2147483647, the largest 32-bit int, so this integer element is expected
    // as a double.
    EXPECT_EQ(m.at("big"), Value(3000000000.0));
    EXPECT_EQ(m.at("ratio"), Value(0.25));
    EXPECT_EQ(m.at("yes"), Value(true));
    EXPECT_EQ(m.at("no"), Value(false));
    const ValueVector& fruit = m.at("dict").asValueMap().at("苹果").asValueVector();
    // The elements are read by index below, so a wrong size must stop the test before that.
    ASSERT_EQ(fruit.size(), 3u);
    EXPECT_EQ(fruit[0].asString(), "píng guǒ");
    EXPECT_EQ(fruit[1].asInt(), 1);
    EXPECT_EQ(fruit[2].getType(), Value::Type::Vector);

    // Copies are deep.
    Value copy = *root;
    // Emptying the optional destroys the original tree, so the next read works only if the copy
    // owns its nested maps and arrays.
    root = std::nullopt;
    EXPECT_EQ(copy.asValueMap().at("dict").asValueMap().at("苹果").asValueVector()[0].asString(), "píng guǒ");
}

TEST(Plist, MalformedInputGivesNothing) {
    // These go to parse without the plist() wrapper, so the root element itself can be absent or
    // wrong.
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
        "<dict><key>a</key><string>b</string></dict>",                  // no <plist> root
        "<plist></plist>",
        "<plist><dict><key>a</key></dict></plist>",                      // key without value
        "<plist><dict><string>b</string></dict></plist>",                // value without key
        "<plist><dict><key>a</key><widget/></dict></plist>",             // unknown element
        "<plist><integer>12abc</integer></plist>",
        "<plist><integer>1.5</integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><array><integer></integer></array></plist>",
    };
    for (const char* text : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(Plist::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Deep nesting is refused, not a stack overflow.
    std::string deep;
    // Opening and closing tags balance, which leaves the depth of 100000 as the only ground for
    // refusal.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    EXPECT_FALSE(Plist::parse("<plist>" + deep + "</plist>"));
}

TEST(Plist, ValueMapFromFileAndStringTable) {
    TempDir dir;
    dir.write("strings.plist", plist("<dict><key>loading</key><string>加载中</string>"
                                     "<key>level</key><integer>3</integer></dict>"));
    // The dictionary is never closed, so this is not well-formed XML.
    dir.write("broken.plist", plist("<dict><key>loading</key>"));
    // A valid property list, but its root is an array where a string table needs a dictionary.
    dir.write("array.plist", plist("<array><string>x</string></array>"));
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({dir.path()});

    EXPECT_EQ(files->getValueMapFromFile("strings.plist").at("loading").asString(), "加载中");

    auto* table = engine::StringTable::getInstance();
    EXPECT_TRUE(table->loadFile("strings.plist"));
    EXPECT_EQ(table->getText("loading"), "加载中");
    // The entry is an integer element; getText hands it out as text.
    EXPECT_EQ(table->getText("level"), "3");
    EXPECT_EQ(table->getText("please_input"), "");

    // Four ways to fail: bad XML, a root of the wrong type, no such file, and a path that climbs
    // out of the search directory, where no strings.plist was written.
    for (const char* name : {"broken.plist", "array.plist", "missing.plist", "../strings.plist"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(table->loadFile(name));
        EXPECT_EQ(stderrLines(testing::internal::GetCapturedStderr()), 1);
        // Only the first pass proves the clearing, as "loading" still had its text then; later
        // passes start from an empty table.
        EXPECT_EQ(table->getText("loading"), "");   // the old table is gone too
    }
    // The directory vanishes with this test, so the shared FileUtils must not go on searching it.
    files->setSearchPaths({});
}

// Text gives its leading number, or 0 if it has none, and fractions are cut toward zero: 3.9 gives
// 3 and -3.9 gives -3.
TEST(Value, Conversions) {
    EXPECT_EQ(Value("12px").asInt(), 12);
    EXPECT_EQ(Value("abc").asInt(), 0);
    EXPECT_EQ(Value(" -3.75").asDouble(), -3.75);
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(-3.9).asInt(), -3);
    // Far outside the int range, where a plain cast would be undefined behaviour; the result stops
    // at the largest int.
    EXPECT_EQ(Value(1e300).asInt(), 2147483647);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(17).asString(), "17");
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value().asString(), "");
    // Text is judged by its content: "0" and "false" count as false although they are not empty.
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_TRUE(Value("yes").asBool());
    EXPECT_TRUE(Value(0.5).asBool());
    // Asking for a container that the Value does not hold gives an empty one, so callers can look
    // things up without checking the type first.
    EXPECT_TRUE(Value(7).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
}
