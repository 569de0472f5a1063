package com.zelvorant.utils;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.Properties;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;

/**
 * What the desktop stands in for a phone with: the player's data directory, one background thread
 * for simulated asynchronous work (ads, videos, sign-in, the offer wall) and the console.
 */
final class DesktopPlatform {
    private static volatile Path dataDir;
    private static ScheduledExecutorService worker;

    private DesktopPlatform() {}

    /** Binds the Java side to the game's data directory and starts the background thread afresh. */
    static synchronized void start(String dir) {
        dataDir = Paths.get(dir == null || dir.isEmpty() ? "." : dir);
        try {
            Files.createDirectories(dataDir);
        } catch (IOException e) {
            log("cannot create the data directory " + dataDir + ": " + e.getMessage());
        }
        // A new start drops the simulated work still pending from an earlier one.
        if (worker != null) {
            worker.shutdownNow();
        }
        ThreadFactory daemon = task -> {
            Thread t = new Thread(task, "desktop-services");
            t.setDaemon(true);
            return t;
        };
        worker = Executors.newSingleThreadScheduledExecutor(daemon);
    }

    /** Stops the background thread; work still scheduled is dropped. */
    static synchronized void stop() {
        if (worker != null) {
            worker.shutdownNow();
            worker = null;
        }
    }

    /** A file in the data directory (the working directory before start()). */
    static Path file(String name) {
        Path dir = dataDir;
        return (dir == null ? Paths.get(".") : dir).resolve(name);
    }

    /** Runs the task on the background thread after the delay; dropped when not started. */
    static synchronized void later(long millis, Runnable task) {
        if (worker == null) {
            log("not started: dropped a delayed task");
            return;
        }
        worker.schedule(() -> {
            try {
                task.run();
            } catch (RuntimeException | UnsatisfiedLinkError e) {
                log("background task failed: " + e);
            }
        }, millis, TimeUnit.MILLISECONDS);
    }

    /** One line on the console, tagged like the game's own log. */
    static void log(String text) {
        System.out.println("[java] " + text);
        System.out.flush();
    }

    /** An information line: on the console only when the game runs with --verbose. */
    static void info(String text) {
        if (Boolean.getBoolean("cricket.verbose")) log(text);
    }

    /**
     * Loads a properties file of the data directory; empty when it is absent or unreadable. A file that
     * breaks off (a malformed escape) is taken whole or not at all, never the part before the fault.
     */
    static Properties loadProperties(String name) {
        Properties p = new Properties();
        Path path = file(name);
        if (Files.isRegularFile(path)) {
            try (var in = Files.newInputStream(path)) {
                p.load(in);
            } catch (IOException | IllegalArgumentException e) {
                log("cannot read " + path + ": " + e.getMessage() + "; none of its values are used");
                return new Properties();
            }
        }
        return p;
    }

    /** Saves a properties file of the data directory through a temporary file, so it is never half written. */
    static void saveProperties(String name, Properties p) {
        Path path = file(name);
        Path tmp = file(name + ".tmp");
        try {
            try (var out = Files.newOutputStream(tmp)) {
                p.store(out, null);
            }
            Files.move(tmp, path, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            log("cannot write " + path + ": " + e.getMessage());
        }
    }
}
