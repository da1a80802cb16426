#include <gtest/gtest.h>

#include "engine/automation/HeadlessDriver.h"
#include "engine/services/FileUtils.h"
#include "util/GameUtil.h"

namespace {

TEST(GameUtilBooks, ReadsTheBookDictionaryOnceAndKeepsIt) {
    engine::HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    GameUtil::bookDict.clear();
    engine::ValueMap first = GameUtil::getBookDictInstance();
    ASSERT_FALSE(first.empty());

    // With the file out of reach, the cached dictionary is still what comes back.
    auto* files = engine::FileUtils::getInstance();
    auto paths = files->getSearchPaths();
    files->setSearchPaths({});
    EXPECT_EQ(GameUtil::getBookDictInstance().size(), first.size());
    files->setSearchPaths(paths);
    GameUtil::bookDict.clear();
}

} // namespace
