# Cross build for a phone's processor (64-bit ARM) with Debian's cross compilers and multiarch: the
# :arm64 libraries and their CMake files live in /usr/lib/aarch64-linux-gnu beside the machine's own,
# so there is no sysroot. Programs the build or the tests run go through qemu's user-mode emulator,
# which finds the arm64 dynamic loader and libraries where multiarch put them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
# pkg-config's cross wrapper reads the :arm64 packages' .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# The arm64 JDK's libjvm for the programs that embed a JVM (javac stays the machine's own). Without
# that package (openjdk-17-jdk-headless:arm64) the test programs that embed a JVM are left out.
set(cricket_arm64_jdk /usr/lib/jvm/java-17-openjdk-arm64)
if(EXISTS ${cricket_arm64_jdk}/lib/server/libjvm.so)
  set(JAVA_JVM_LIBRARY ${cricket_arm64_jdk}/lib/server/libjvm.so CACHE FILEPATH "The arm64 JDK's libjvm")
  set(JAVA_INCLUDE_PATH ${cricket_arm64_jdk}/include CACHE PATH "The arm64 JDK's jni.h")
  set(JAVA_INCLUDE_PATH2 ${cricket_arm64_jdk}/include/linux CACHE PATH "The arm64 JDK's jni_md.h")
else()
  set(CRICKET_JVM_TESTS OFF CACHE BOOL "No arm64 JDK: the test programs that embed a JVM are left out")
endif()
