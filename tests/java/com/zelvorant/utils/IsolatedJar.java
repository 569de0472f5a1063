package com.zelvorant.utils;

import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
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
            loader = new URLClassLoader(withEngine(jarPath), ClassLoader.getPlatformClassLoader());
            LOADERS.put(jarPath, loader);
        }
        return Class.forName(className, true, loader);
    }

    /** The jar and, when it lies beside it, the engine's jar its classes are built against. */
    static URL[] withEngine(String jarPath) throws MalformedURLException {
        Path jar = Paths.get(jarPath);
        Path engine = jar.resolveSibling("cricket-engine.jar");
        if (!Files.isRegularFile(engine)) {
            return new URL[] {jar.toUri().toURL()};
        }
        return new URL[] {jar.toUri().toURL(), engine.toUri().toURL()};
    }
}
