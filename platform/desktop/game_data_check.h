#pragma once
// The check the launcher makes before anything opens: does the resource root hold the game data?

#include <string>

// Empty when `resourceRoot`/iphonehd holds the manifest the game data generator writes and every file
// it lists, every property list parses and every shape file makes each body it names; otherwise one
// line naming the folder and what is missing or damaged.
std::string checkGameData(const std::string& resourceRoot);
