/*
 * Leads back from a game, either to the chooser at the saved item, 1 if none was saved, or to a
 * newly built main menu.
 */
#include "app/Navigation.h"

#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "shell/GateSence.h"
#include "shell/MenuSence.h"

using namespace engine;

void backToGameChooser(TransitionKind kind) {
    const int savedItemNo = Settings::getInstance()->getInteger("savedItemNo", 1);
    Director::getInstance()->replaceScene(GateSence::createScene(savedItemNo, true), kind, 1.0f);
}

void backToMenu() { Director::getInstance()->replaceScene(MenuSence::createScene(), TransitionKind::Fade, 1.0f); }
