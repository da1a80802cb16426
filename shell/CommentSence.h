#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Event;
class HttpClient;
class Layout;
class Scene;
class Sprite;
class StringTable;
class Touch;
struct HttpResponse;
} // namespace engine

// The body of the comment post: the fixed package field, then the comment percent-encoded as an
// application/x-www-form-urlencoded value, so that "&", "=", "+" or "%" in the text reach the
// server as typed.
std::string commentPostBody(const std::string& comment);

// Lets the user type a comment and post it to the comment endpoint.
class CommentSence : public engine::Layer, public engine::EditBoxDelegate {
public:
    static engine::Scene* createScene();
    static CommentSence* create();
    bool init() override;
    ~CommentSence() override;

    void initDialog();
    void onButtonClicked(engine::Ref* sender, engine::Widget::TouchEventType type);
    void commitRequest();
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse& response);
    // Back to the main menu.
    void keyback();

    void editBoxEditingDidBegin(engine::EditBox* editBox) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    void backToMenu();

    engine::Size winSize_;
    engine::StringTable* strings_ = nullptr;
    engine::Sprite* backPicture_ = nullptr;
    engine::EditBox* editBox_ = nullptr;
    engine::Button* commitButton_ = nullptr;
    engine::Layout* dialog_ = nullptr;
};
