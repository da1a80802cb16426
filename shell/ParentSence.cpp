/*
 * Shows the parents' corner, four tabbed pages over one background. showPage() draws a page by
 * throwing the old content, its buttons and the tabs away and building them anew from the stored
 * values, so an action can store a value and call showPage() again rather than update nodes in
 * place. onTouchBegan() looks a tap up in two lists, tabs_ and buttons_, which addButton() fills
 * with a face and an action each. selected_ is the index of the child that the children, progress
 * and time pages deal with, and it carries over from tab to tab.
 */
#include "shell/ParentSence.h"

#include <algorithm>
#include <ctime>

#include "app/FamilySettings.h"
#include "app/InterfaceLanguage.h"
#include "app/PlayTime.h"
#include "app/Profiles.h"
#include "app/SceneSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "engine/ui/EditBox.h"
#include "shell/LoadingSence.h"
#include "shell/MenuSence.h"

using namespace engine;

namespace {

constexpr Color4B kInk{74, 52, 38, 255};
constexpr Color4B kSoftInk{140, 109, 90, 255};
constexpr Color4B kWarnInk{190, 60, 40, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr const char* kFont = "fonts/huawenyuanti.ttf";
constexpr const char* kPill = "parent_gate_answer.png";   // a blank blue pill, 200 × 100
const int kBudgets[] = {0, 15, 30, 45, 60, 90, 120};

std::string text(const std::string& key) { return StringTable::getInstance()->getText(key); }

// Replaces the first {n} in the text by the number: "a {n} b" with 12 gives "a 12 b". A text
// without the mark comes back unchanged.
std::string withNumber(const std::string& key, int n) {
    std::string t = text(key);
    const std::size_t at = t.find("{n}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(n));
    return t;
}

} // namespace

// Supplies the rows of the progress page from a child's settings. It is empty until set, and the
// page then shows no game rows.
std::function<std::vector<ParentSence::ProgressRow>(Settings&)> ParentSence::progressOf;

ParentSence::Page ParentSence::startPage_ = ParentSence::Page::Children;

Scene* ParentSence::createScene(Page page) {
    // Kept in a static because create() takes no arguments: it has to be set before create(),
    // whose init() reads it.
    startPage_ = page;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

ParentSence* ParentSence::create() { return createAutoreleased<ParentSence>(); }

bool ParentSence::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    addBackground(this, Sprite::create("parent_bg.png"), win);
    backButton_ = Sprite::create("btn_fallback3.png");
    backButton_->setPosition(40, 448);
    backButton_->setScale(0.7f);
    addChild(backButton_, 2);
    selected_ = Profiles::currentIndex();
    listenToTouchesAndBackKey(this);
    showPage(startPage_);
    return true;
}

// Draws a pill with words on it and files it for touches. The pill picture is 200 by 100, so w =
// 116 and h = 46 give a scale of 0.58 by 0.46. The lettering grows with the height up to 22: a
// height of 46 gives 19.3, one of 62 stays at 22. A button that is not on is drawn about half
// transparent but still reacts. The parent decides the list: faces under tabsNode_ go to tabs_,
// others to buttons_, so tabsNode_ has to be current when tabs are added.
void ParentSence::addButton(Node* parent, const std::string& label, float x, float y, float w, float h,
                            std::function<void()> action, bool on) {
    auto* face = Sprite::create(kPill);
    face->setPosition(x, y);
    face->setScale(w / 200, h / 100);
    face->setOpacity(on ? 255 : 120);
    parent->addChild(face, 1);
    auto* words = Label::createWithTTF(label, kFont, std::min(22.0f, h * 0.42f));
    words->setTextColor(kWhite);
    words->setPosition(x, y + 2);
    parent->addChild(words, 2);
    (parent == tabsNode_ ? tabs_ : buttons_).push_back({face, std::move(action)});
}

Label* ParentSence::addText(const std::string& words, float size, float x, float y, const Color4B& colour) {
    auto* label = systemText(words, size, colour);
    label->setPosition(x, y);
    content_->addChild(label, 1);
    return label;
}

void ParentSence::buildTabs() {
    if (tabsNode_) tabsNode_->removeFromParent();
    tabs_.clear();
    tabsNode_ = Node::create();
    addChild(tabsNode_, 2);
    const std::pair<Page, const char*> pages[] = {{Page::Children, "parent_tab_children"},
                                                  {Page::Progress, "parent_tab_progress"},
                                                  {Page::Time, "parent_tab_time"},
                                                  {Page::Settings, "parent_tab_settings"}};
    int i = 0;
    for (auto [page, key] : pages) {
        addButton(tabsNode_, text(key), 200 + 130 * i++, 448, 116, 46, [this, page = page] { showPage(page); }, page == page_);
    }
}

// The order matters: page_ is set before buildTabs() and the page builders read it. The name box
// and the status line belong to the old content, so their pointers are cleared with it; only
// buildChildren() sets them again.
void ParentSence::showPage(Page page) {
    page_ = page;
    if (content_) content_->removeFromParent();
    buttons_.clear();
    nameBox_ = nullptr;
    status_ = nullptr;
    content_ = Node::create();
    addChild(content_, 1);
    buildTabs();
    switch (page) {
    case Page::Children: buildChildren(); break;
    case Page::Progress: buildProgress(); break;
    case Page::Time: buildTime(); break;
    case Page::Settings: buildSettings(); break;
    }
}

void ParentSence::say(const std::string& words) {
    if (status_) status_->setString(words);
}

// --- children --------------------------------------------------------------------------------

void ParentSence::buildChildren() {
    const auto& children = Profiles::all();
    selected_ = std::clamp(selected_, 0, Profiles::count() - 1);
    for (int i = 0; i < Profiles::count(); ++i) {
        const float y = 375 - i * 50;
        const ChildProfile& child = children[static_cast<std::size_t>(i)];
        // The pill without words serves as the row's touch area; avatar and name lie above it at
        // z-order 3. Choosing a row also withdraws a deletion waiting for its second tap.
        addButton(content_, "", 250, y, 380, 46, [this, i] {
            selected_ = i;
            deletePending_ = -1;
            showPage(Page::Children);
        }, i == selected_);
        auto* avatar = Sprite::create(Profiles::avatarPicture(child.avatar));
        avatar->setPosition(90, y);
        avatar->setScale(42.0f / 160);
        content_->addChild(avatar, 3);
        auto* name = systemText(child.name, 22, kWhite);
        name->setPosition(250, y);
        content_->addChild(name, 3);
    }
    addButton(content_, text("parent_rename"), 600, 375, 180, 46, [this] {
        // Copied out before showPage() removes the box. A name that rename() refuses brings up the
        // hint and leaves the page, typed text included, as it is.
        const std::string name = nameBox_ ? nameBox_->getText() : "";
        if (Profiles::rename(selected_, name)) showPage(Page::Children);
        else say(text("parent_name_hint"));
    });
    addButton(content_, text("parent_avatar"), 600, 315, 180, 46, [this] {
        // Avatars count from 1 to kAvatars: the remainder plus one gives the next, and the last
        // leads back to 1.
        const int next = Profiles::all()[static_cast<std::size_t>(selected_)].avatar % Profiles::kAvatars + 1;
        Profiles::setAvatar(selected_, next);
        showPage(Page::Children);
    });
    addButton(content_, text("parent_delete"), 600, 255, 180, 46, [this] {
        // Deletion takes two taps on the button for the same child. deletePending_ remembers who
        // was asked about; for another child the question comes again. The first child cannot be
        // deleted, so index 0 is still there to be selected afterwards.
        if (selected_ == 0) {
            say(text("parent_first_kept"));
        } else if (deletePending_ != selected_) {
            deletePending_ = selected_;
            say(text("parent_delete_confirm"));
        } else {
            deletePending_ = -1;
            Profiles::remove(selected_);
            selected_ = 0;
            showPage(Page::Children);
        }
    });
    status_ = addText("", 18, 600, 205, kWarnInk);

    nameBox_ = EditBox::create(Size(360, 56), "comment_editbox_bg.png");
    nameBox_->setPosition(Vec2(250, 60));
    nameBox_->setFont("Marker Felt", 24);
    nameBox_->setFontColor(Color3B::BLACK);
    nameBox_->setPlaceHolder(text("parent_name_hint"));
    nameBox_->setPlaceholderFontColor(Color3B{128, 128, 128});
    nameBox_->setPlaceholderFontSize(22);
    nameBox_->setMaxLength(12);
    nameBox_->setInputMode(EditBox::InputMode::SINGLE_LINE);
    content_->addChild(nameBox_, 1);
    addButton(content_, text("parent_add"), 600, 60, 180, 50, [this] {
        if (Profiles::count() >= Profiles::kMaxProfiles) {
            say(text("parent_full"));
            return;
        }
        // The first avatar no child has yet.
        int avatar = 1;
        // Counts down, so the lowest free number is the last one written: with 1 and 3 taken the
        // result is 2. If all are taken it stays 1 and two children share a picture.
        for (int a = Profiles::kAvatars; a >= 1; --a) {
            bool taken = false;
            for (const auto& c : Profiles::all()) taken = taken || c.avatar == a;
            if (!taken) avatar = a;
        }
        std::string name = nameBox_ ? Profiles::cleanName(nameBox_->getText()) : "";
        if (name.empty()) name = text(Profiles::avatarNameKey(avatar));
        if (Profiles::add(name, avatar)) {
            selected_ = Profiles::count() - 1;
            showPage(Page::Children);
        }
    });
}

// --- progress --------------------------------------------------------------------------------

void ParentSence::buildProgress() {
    // Comes first because it also puts selected_ in range before it is used as an index.
    addChildPicker(375);
    const ChildProfile& child = Profiles::all()[static_cast<std::size_t>(selected_)];
    auto* bars = DrawNode::create();
    content_->addChild(bars, 1);

    // Each game: how far the child got, as a bar.
    Settings store;
    // A separate store opened on the chosen child's file, so looking at a child does not switch
    // the settings the program is using.
    store.open(FileUtils::getInstance()->getWritablePath() + Profiles::settingsFile(child.id));
    const std::vector<ProgressRow> rows = progressOf ? progressOf(store) : std::vector<ProgressRow>{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = 285 - static_cast<float>(i) * 34;
        const ProgressRow& row = rows[i];
        addText(row.label, 17, 95, y, kInk);
        const float x0 = 160, w = 170;
        bars->drawSolidRect(Vec2(x0, y - 8), Vec2(x0 + w, y + 8), Color4F{0.85f, 0.82f, 0.76f, 1});
        // Between 0 and 1, so the bar stays in its frame; a total of 0 gives an empty bar rather
        // than a division by zero. For 3 of 4 the part is 0.75 and the bar 127.5 wide out of 170.
        // The numbers beside it are not limited.
        const float part = row.total > 0 ? std::clamp(static_cast<float>(row.done) / row.total, 0.0f, 1.0f) : 0;
        bars->drawSolidRect(Vec2(x0, y - 8), Vec2(x0 + w * part, y + 8), Color4F{0.36f, 0.78f, 0.42f, 1});
        addText(std::to_string(row.done) + " / " + std::to_string(row.total), 16, x0 + w + 35, y, kSoftInk);
    }

    // Minutes a day for the last fourteen days, labelled with the weekday.
    addText(text("parent_chart_title"), 17, 590, 300, kInk);
    const std::vector<int> minutes = PlayTime::lastDays(child.id, 14);
    // The scale does not go below 30 minutes: with a busiest day of 20 minutes, a day of 15 gets
    // 190 * 15 / 30 = 95. From 30 minutes up the busiest day fills the whole height of 190. The
    // floor also rules out a division by zero in a fortnight without play.
    const int most = std::max(30, *std::max_element(minutes.begin(), minutes.end()));
    const float cx0 = 430, base = 70, height = 190, step = 23;
    bars->drawSolidRect(Vec2(cx0 - 4, base - 1), Vec2(cx0 + step * 14, base), Color4F{0.55f, 0.45f, 0.38f, 1});
    const std::int64_t now = Clock::epochSeconds();
    for (int i = 0; i < 14; ++i) {
        const float x = cx0 + step * i + step / 2;
        const float h = height * static_cast<float>(minutes[static_cast<std::size_t>(i)]) / static_cast<float>(most);
        // At least 1 high, so a day without play still shows as a line, though without a number.
        bars->drawSolidRect(Vec2(x - 8, base), Vec2(x + 8, base + std::max(h, 1.0f)), Color4F{0.30f, 0.64f, 1.0f, 1});
        if (minutes[static_cast<std::size_t>(i)] > 0) addText(std::to_string(minutes[static_cast<std::size_t>(i)]), 12, x, base + h + 9, kSoftInk);
        const std::time_t t = static_cast<std::time_t>(now - static_cast<std::int64_t>(13 - i) * 86400);
        std::tm local{};
        localtime_r(&t, &local);
        // tm_wday counts from Sunday = 0, the text keys from Monday = 1 to Sunday = 7.
        addText(text("parent_week_" + std::to_string(local.tm_wday == 0 ? 7 : local.tm_wday)), 13, x, base - 14, kInk);
    }
}

// --- time ------------------------------------------------------------------------------------

void ParentSence::addChildPicker(float y) {
    const int n = Profiles::count();
    selected_ = std::clamp(selected_, 0, n - 1);
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 400: two children stand at 345 and 455, three at 290, 400 and
        // 510.
        const float x = 400 + (i - (n - 1) / 2.0f) * 110;
        const Page page = page_;
        addButton(content_, "", x, y, 96, 62, [this, i, page] {
            selected_ = i;
            showPage(page);
        }, i == selected_);
        auto* avatar = Sprite::create(Profiles::avatarPicture(Profiles::all()[static_cast<std::size_t>(i)].avatar));
        avatar->setPosition(x, y + 4);
        avatar->setScale(50.0f / 160);
        content_->addChild(avatar, 3);
        addText(Profiles::all()[static_cast<std::size_t>(i)].name, 16, x, y - 44, kInk);
    }
}

void ParentSence::buildTime() {
    addChildPicker(365);
    const int id = Profiles::all()[static_cast<std::size_t>(selected_)].id;
    const int budget = FamilySettings::dailyMinutes(id);
    addText(text("parent_daily"), 24, 400, 270, kInk);
    int i = 0;
    for (int minutes : kBudgets) {
        const std::string label = minutes == 0 ? text("parent_unlimited") : std::to_string(minutes);
        addButton(content_, label, 130 + 90 * i++, 215, 80, 50, [this, id, minutes] {
            FamilySettings::setDailyMinutes(id, minutes);
            showPage(Page::Time);
        }, minutes == budget);
    }
    // Whole minutes, rounded down: 119 seconds count as 1.
    const int played = PlayTime::secondsOn(id, PlayTime::today()) / 60;
    addText(withNumber("parent_today_played", played), 20, 400, 140, kSoftInk);
}

// --- settings --------------------------------------------------------------------------------

void ParentSence::buildSettings() {
    struct VolumeRow {
        const char* key;
        int (*get)();
        bool (*set)(int);
        float y;
    };
    // Function pointers let one loop build both rows. The lambdas copy row, since this array is
    // gone when a button is tapped.
    const VolumeRow rows[] = {{"parent_music_volume", FamilySettings::musicVolume, FamilySettings::setMusicVolume, 385},
                              {"parent_voice_volume", FamilySettings::voiceVolume, FamilySettings::setVoiceVolume, 325}};
    for (const VolumeRow& row : rows) {
        addText(text(row.key), 24, 220, row.y, kInk);
        const int value = row.get();
        addButton(content_, "-", 430, row.y, 70, 50, [this, row, value] {
            // Goes to the next lower multiple of ten: 45 becomes 54 / 10 * 10 - 10 = 40, and 40
            // becomes 30. The floor is 0.
            row.set(std::max(0, (value + 9) / 10 * 10 - 10));
            showPage(Page::Settings);
        });
        addText(std::to_string(value) + "%", 26, 520, row.y, kInk);
        addButton(content_, "+", 610, row.y, 70, 50, [this, row, value] {
            // The next higher multiple of ten: 45 becomes 50, 50 becomes 60, 100 stays.
            row.set(std::min(100, value / 10 * 10 + 10));
            showPage(Page::Settings);
        });
    }
    addText(text("parent_kiosk"), 24, 220, 265, kInk);
    const bool kiosk = FamilySettings::kiosk();
    addButton(content_, text("parent_on"), 470, 265, 110, 46, [this] {
        FamilySettings::setKiosk(true);
        showPage(Page::Settings);
    }, kiosk);
    addButton(content_, text("parent_off"), 590, 265, 110, 46, [this] {
        FamilySettings::setKiosk(false);
        showPage(Page::Settings);
    }, !kiosk);
    addText(text("parent_games"), 24, 220, 205, kInk);
    for (int count : {4, 7}) {
        addButton(content_, std::to_string(count), count == 4 ? 470 : 590, 205, 110, 46, [this, count] {
            FamilySettings::setGames(count);
            LoadingSence::objNum = FamilySettings::games();
            showPage(Page::Settings);
        }, LoadingSence::objNum == count);
    }
    // Each language is offered in its own words. A change reloads the interface: its texts,
    // and through the loading scene every picture with words.
    addText(text("parent_language"), 24, 220, 145, kInk);
    const std::pair<InterfaceLanguage::Language, const char*> languages[] = {
        {InterfaceLanguage::Language::Chinese, "中文"}, {InterfaceLanguage::Language::English, "English"}};
    int column = 0;
    for (auto [language, name] : languages) {
        addButton(content_, name, column++ == 0 ? 470 : 590, 145, 110, 46, [language = language] {
            FamilySettings::setLanguage(InterfaceLanguage::code(language));
            if (language == InterfaceLanguage::current()) return;
            InterfaceLanguage::set(language);
            InterfaceLanguage::apply();
            // The cache is emptied after the language has changed and before the loading scene is
            // built, so that its requests load the pictures anew instead of finding the old ones.
            TextureCache::getInstance()->removeAllTextures();
            Director::getInstance()->replaceScene(LoadingSence::createScene());
        }, language == InterfaceLanguage::current());
    }
    // The current child's drag-and-match rule: easier drops judge a drop on the silhouette it
    // covers most (small hands rarely drop cleanly).
    addText(text("parent_easy_drops"), 24, 220, 85, kInk);
    const bool easy = Settings::getInstance()->getInteger("easyDrops_game515", 0) != 0;
    for (bool on : {true, false}) {
        addButton(content_, text(on ? "parent_on" : "parent_off"), on ? 470 : 590, 85, 110, 46, [this, on] {
            Settings::getInstance()->setInteger("easyDrops_game515", on ? 1 : 0);
            showPage(Page::Settings);
        }, easy == on);
    }
}

// --- touches ---------------------------------------------------------------------------------

bool ParentSence::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (hitsShown(backButton_, point)) {
        playClick();
        keyback();
        return true;
    }
    // Tabs are tried before page buttons, and the first hit ends the search. Returning right after
    // the action is required: showPage() clears both lists, so neither the loops nor button may be
    // used again.
    for (const std::vector<Button>* list : {&tabs_, &buttons_}) {
        for (const Button& button : *list) {
            if (!hitsShown(button.face, point)) continue;
            playClick();
            std::function<void()> action = button.action;   // the page may be rebuilt under it
            action();
            return true;
        }
    }
    return true;
}

// The back button ends up here too; the menu is built anew rather than returned to.
void ParentSence::keyback() { Director::getInstance()->replaceScene(MenuSence::createScene()); }
