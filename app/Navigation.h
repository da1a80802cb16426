#pragma once

#include "engine/scene/Transition.h"

// The ways out of a game. The games and the shared choosers sit below the shell, so they cannot
// name its scenes; they leave through these two calls instead, which the shell defines
// (shell/Navigation.cpp). Neither plays a sound: the caller clicks first where it should.

// The game chooser, centred on the entry last opened ("savedItemNo", default 1), through `kind`
// over 1 s.
void backToGameChooser(engine::TransitionKind kind);

// The main menu, through a fade of 1 s.
void backToMenu();
