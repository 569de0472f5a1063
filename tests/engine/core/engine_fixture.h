#pragma once
// A headless engine per test, over a resource folder of its own with pictures written by the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "headless/headless_platform.h"
#include "temp_dir.h"

namespace enginetest {

// Writes an RGBA PNG (stored deflate blocks: no compression, still a valid file).
void writePng(const std::filesystem::path& path, int width, int height, uint32_t rgba = 0xff0000ffu);

// A TrueType font present on the machine (fonts-dejavu-core).
std::string systemFontPath();

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The folder that FileUtils searches ("iphonehd" under the resource root).
    const std::filesystem::path& resourceDir() const { return resourceDir_; }
    // Writes a picture into the resource folder.
    void addPicture(const std::string& name, int width, int height, uint32_t rgba = 0xff0000ffu);
    // Writes a text file into the resource folder.
    void addFile(const std::string& name, const std::string& text);
    // A texture made in memory (autoreleased).
    static engine::Texture2D* makeTexture(int width, int height);

    engine::HeadlessPlatform& platform() { return *platform_; }
    engine::Director* director() { return engine::Director::getInstance(); }

  private:
    std::unique_ptr<TempDir> root_;
    std::filesystem::path resourceDir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};

// The same engine with a fresh scene running, for tests that put nodes on screen.
class SceneTest : public EngineTest {
  protected:
    void SetUp() override;

    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
