#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class EditBox;
class Settings;
class Event;
class Label;
class Node;
class Scene;
class Sprite;
class Touch;
} // namespace engine

// The parent corner, reached from the menu's parent button past the parent gate: four pages
// under tabs — the children (add, rename, change the avatar, delete), their progress, their daily
// play time, and the installation's settings (volumes, the kiosk mode, the games listed). The
// back button and the back key return to the menu.
class ParentSence : public engine::Layer {
public:
    enum class Page { Children, Progress, Time, Settings };

    // One bar of the Progress page: what, and how far of how much.
    struct ProgressRow {
        std::string label;
        int done = 0;
        int total = 0;
    };
    // The bars of a child from that child's settings store: given by the start-up, which knows
    // the games.
    static std::function<std::vector<ProgressRow>(engine::Settings& store)> progressOf;

    static engine::Scene* createScene(Page page = Page::Children);
    static ParentSence* create();
    bool init() override;

    void keyback();
    void showPage(Page page);
    Page page() const { return page_; }
    // The child the Children and Time pages work on (0-based).
    int selectedChild() const { return selected_; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    struct Button {
        engine::Sprite* face = nullptr;
        std::function<void()> action;
    };
    // A pill with a text; `on` false draws it faded (a choice not taken).
    void addButton(engine::Node* parent, const std::string& text, float x, float y, float w, float h,
                   std::function<void()> action, bool on = true);
    engine::Label* addText(const std::string& text, float size, float x, float y, const engine::Color4B& colour);
    void buildTabs();
    void buildChildren();
    void buildProgress();
    void buildTime();
    void buildSettings();
    // The row of the children's avatars that chooses the child a page shows.
    void addChildPicker(float y);
    void say(const std::string& text);

    static Page startPage_;
    Page page_ = Page::Children;
    engine::Node* content_ = nullptr;
    engine::Node* tabsNode_ = nullptr;
    std::vector<Button> tabs_;
    std::vector<Button> buttons_;
    engine::Sprite* backButton_ = nullptr;
    engine::EditBox* nameBox_ = nullptr;
    engine::Label* status_ = nullptr;
    int selected_ = 0;
    int deletePending_ = -1;
};
