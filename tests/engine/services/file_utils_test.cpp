/*
 * Checks how file names become full paths, how files are read, and how the writable folder and the
 * resource root are chosen. The tests share one process-wide FileUtils, so the fixture saves the
 * root and search paths before pointing the root at a temporary folder, and restores them
 * afterwards. A test writes small files, asks the service for them and compares paths, bytes and
 * captured log lines. The last test runs without the fixture and puts the root back itself.
 */
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/log.h"
#include "engine/plist.h"
#include "temp_dir.h"

using engine::FileUtils;

namespace {

// Gives each test a resource root of its own and puts the process-wide settings back afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot_ = files().getResourceRoot();
        oldPaths_ = files().getSearchPaths();
        files().setResourceRoot(root_.path().string());
    }
    void TearDown() override {
        files().setResourceRoot(oldRoot_);
        files().setSearchPaths(oldPaths_);
        // An empty string clears the override, so later calls to getWritablePath choose from the
        // environment again.
        files().setWritablePath("");
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    // Destroyed with the fixture, which is after TearDown, so the old root is back in place before
    // this folder goes away.
    TempDir root_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

// Sets or clears an environment variable for one scope.
class EnvOverride {
  public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // The text is copied because the pointer from getenv may no longer be valid once the
        // variable is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        // An empty optional means the variable did not exist. One that existed with an empty value
        // is set to empty again rather than removed.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsResolveInOrderAndRejectEscapes) {
    root_.write("iphonehd/ball.png", "ball");
    root_.write("iphonehd/both.png", "first");
    root_.write("iphonehd/fonts/Impact.ttf", "font");
    root_.write("extra/both.png", "second");
    root_.write("extra/only-extra.png", "extra");
    root_.write("secret.txt", "outside the search folders");
    TempDir elsewhere;
    const std::string absoluteFile = elsewhere.write("abs.png", "absolute");
    elsewhere.write("in-absolute-search-path.png", "x");

    // Two folders relative to the resource root and one absolute folder, searched in this order.
    files().setSearchPaths({"iphonehd", "extra", elsewhere.path().string()});
    const std::string hd = root_.file("iphonehd/");
    // An empty expected path means the name must not resolve, and isFileExist has to agree with
    // that for every row.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"ball.png", hd + "ball.png"},
        {"both.png", hd + "both.png"},  // the first search path wins
        {"only-extra.png", root_.file("extra/only-extra.png")},
        {"fonts/Impact.ttf", hd + "fonts/Impact.ttf"},
        {"./fonts//Impact.ttf", hd + "fonts/Impact.ttf"},
        {"fonts/../ball.png", hd + "ball.png"},  // stays inside: allowed
        {"in-absolute-search-path.png", elsewhere.file("in-absolute-search-path.png")},
        {absoluteFile, absoluteFile},
        {elsewhere.file("missing.png"), ""},
        {"missing.png", ""},
        {"fonts", ""},  // a folder is not a file
        {"", ""},
        {"../secret.txt", ""},
        {"fonts/../../secret.txt", ""},
        {"../iphonehd/ball.png", ""},
        {"..", ""},
    };
    engine::LogCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files().fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty());
    }
    // A lower bound, because four names climb out of the search folders and each is asked for
    // twice; the exact number of log lines is left open.
    EXPECT_GE(capture.count("[files] rejected"), 3u);
}

TEST_F(FileUtilsTest, EmptySearchPathIsTheRootItself) {
    root_.write("top.txt", "top");
    // A list holding one empty entry searches the root, while the empty list further down searches
    // nothing: the root is not an implied last resort.
    files().setSearchPaths({""});
    EXPECT_EQ(files().fullPathForFilename("top.txt"), root_.file("top.txt"));
    files().setSearchPaths({});
    EXPECT_EQ(files().fullPathForFilename("top.txt"), "");
}

TEST_F(FileUtilsTest, ReadsTextAndBytesAndLogsMissingFiles) {
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after the first letter.
    const std::string bytes("a\0b\nc", 5);
    root_.write("iphonehd/data.bin", bytes);
    files().setSearchPaths({"iphonehd"});

    EXPECT_EQ(files().getStringFromFile("data.bin"), bytes);
    EXPECT_EQ(files().getDataFromFile("data.bin"), (std::vector<uint8_t>{'a', 0, 'b', '\n', 'c'}));
    // An absolute path is read as given, without going through the search paths.
    EXPECT_EQ(files().getStringFromFile(root_.file("iphonehd/data.bin")), bytes);

    // A missing file is logged once per run however often it is asked for (a scene asks each time).
    engine::LogCapture capture;
    // Two reads of the text file and three of the plist must give one log line per name. The names
    // have to be new to the process, since an earlier request would already have used up that one
    // line.
    EXPECT_EQ(files().getStringFromFile("nope.txt"), "");
    EXPECT_TRUE(files().getDataFromFile("nope.txt").empty());
    for (int scene = 0; scene < 3; ++scene) EXPECT_FALSE(engine::readPlistFile("nope.plist").ok());
    EXPECT_EQ(capture.count("file not found: nope.txt"), 1u);
    EXPECT_EQ(capture.count("file not found: nope.plist"), 1u);
}

TEST_F(FileUtilsTest, WritablePathFollowsOverrideThenXdgThenHome) {
    TempDir data;
    files().setWritablePath(data.file("custom/dir"));
    // The returned path gains a closing slash, and asking for it also creates the folder with its
    // missing parents.
    EXPECT_EQ(files().getWritablePath(), data.file("custom/dir") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(data.file("custom/dir")));

    files().setWritablePath("");
    {
        EnvOverride xdg("XDG_DATA_HOME", data.file("xdg").c_str());
        EXPECT_EQ(files().getWritablePath(), data.file("xdg") + "/cricket/");
        EXPECT_TRUE(std::filesystem::is_directory(data.file("xdg/cricket")));
    }
    {
        // A relative XDG value is passed over, so the path is built from HOME just as when the
        // variable is unset.
        EnvOverride xdg("XDG_DATA_HOME", "relative/ignored");
        EnvOverride home("HOME", data.file("home").c_str());
        EXPECT_EQ(files().getWritablePath(), data.file("home") + "/.local/share/cricket/");
    }
    {
        EnvOverride xdg("XDG_DATA_HOME", nullptr);
        EnvOverride home("HOME", data.file("home2").c_str());
        EXPECT_EQ(files().getWritablePath(), data.file("home2") + "/.local/share/cricket/");
    }
}

TEST_F(FileUtilsTest, UncreatableWritablePathIsLogged) {
    // A regular file cannot be the parent of a folder, so creating the path below it has to fail.
    // The path is still returned, and the failure shows only in the log.
    const std::string blocker = root_.write("a-file", "x");
    files().setWritablePath(blocker + "/below");
    engine::LogCapture capture;
    EXPECT_EQ(files().getWritablePath(), blocker + "/below/");
    EXPECT_EQ(capture.count("[files] cannot create"), 1u);
}

TEST(FileUtilsDefaults, ResourceRootDefaultsToEnvironmentOrExecutableFolder) {
    FileUtils& files = FileUtils::getInstance();
    const std::string old = files.getResourceRoot();
    {
        EnvOverride env("CRICKET_RESOURCE_ROOT", "/some/resources");
        // Cleared while the override is active, so the default is worked out from the variable set
        // just above.
        files.setResourceRoot("");
        EXPECT_EQ(files.getResourceRoot(), "/some/resources");
    }
    {
        EnvOverride env("CRICKET_RESOURCE_ROOT", nullptr);
        files.setResourceRoot("");
        // The default is a sibling of the executable's folder: for /build/bin/tests it is
        // /build/resources. The /proc link ties this check to Linux.
        const auto exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        EXPECT_EQ(files.getResourceRoot(), (exeDir.parent_path() / "resources").string());
    }
    files.setResourceRoot(old);
}
