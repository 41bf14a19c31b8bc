// The game's one scene, composed in the engine's start-up order: the slime
// and its camera, the canvas with every screen's panel, the persistent root,
// the sound-effect player and the screen controller. The one place that
// knows every screen.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene.h"

void RegisterGameTemplates();  // "Prefabs/Cell" and the slime's templates
void BuildGameScene(Scene& scene);
// The same in parts, in order, to run one after another inside one
// Scene::Batch: the web build runs each as a task of its own, so the
// browser can answer between them.
std::vector<std::function<void(Scene&)>> GameSceneParts();
// Adds the game's state to the script player's dumps: screen state, coins,
// the slime's grid, look and sound, decorations and coins on it, the list.
void RegisterGameDump();
