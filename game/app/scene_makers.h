#pragma once
// The game's scenes, one maker per scene state, registered with GameManager::switchState.

// Registers the main menu, the match (free play and challenge) and the ladder. AppDelegate does it
// at launch; a program that switches scenes without the application object calls it itself.
void registerSceneMakers();
