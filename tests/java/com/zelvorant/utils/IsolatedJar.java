package com.zelvorant.utils;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.Map;

/**
 * Classes of another jar (the app's real Java side) in a class loader of their own, one per jar, so
 * they never meet the doubles of the same names.
 */
public final class IsolatedJar {
    private static final Map<String, URLClassLoader> LOADERS = new HashMap<>();

    private IsolatedJar() {}

    public static synchronized Class<?> classFrom(String jarPath, String className) throws Exception {
        URLClassLoader loader = LOADERS.get(jarPath);
        if (loader == null) {
            URL url = Paths.get(jarPath).toUri().toURL();
            loader = new URLClassLoader(new URL[] {url}, ClassLoader.getPlatformClassLoader());
            LOADERS.put(jarPath, loader);
        }
        return Class.forName(className, true, loader);
    }
}
