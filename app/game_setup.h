// What every entry point does before the loop starts, the same on the
// desktop, headless and in the browser.
#pragma once

// The asset generator, the templates (with their sizes for the game's scale
// or the demo's) and the game's dump sections.
void PrepareGame(bool demo);
// The same without the dump sections: for the browser's site, which has no
// script player to read them (and is the smaller without their code).
void PrepareGameUndumped(bool demo);
// The system's sound device, or the silent one (logged) when none opens.
void OpenSoundDevice();
