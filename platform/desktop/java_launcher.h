#pragma once
// The desktop start: an embedded Java VM with the desktop Java side, which loads the game library as a
// phone's activity would (so the start hook runs) and puts its view in the launcher's window.

#include <string>
#include <vector>

#include "desktop/launch_options.h"

class JavaLauncher {
  public:
    // Starts the JVM and runs the game through UtilActivity.launch(args); returns the exit code.
    // Without a usable JVM (no Java home, no libjvm, no jar) the launcher calls the host's entry points
    // itself after one log line, and every Java call takes its neutral result.
    static int run(const LaunchOptions& options, const std::vector<std::string>& args);

    // JAVA_HOME when it holds a libjvm, else the folder two levels above the real path of the first
    // javac on PATH (bin/javac), else "".
    static std::string findJavaHome();

    // The folder of the loaded game library libcricket.so (where the Java side's jar is built too); ""
    // when unknown.
    static std::string libraryDir();
};
