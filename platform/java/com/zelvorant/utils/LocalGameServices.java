package com.zelvorant.utils;

import java.util.Properties;
import java.util.TreeMap;

/**
 * Game services kept on the player's disk: sign-in, achievements (unlocked or counted in steps) and
 * the best score of each leaderboard, in "game_services.properties" of the data directory.
 */
final class LocalGameServices {
    static final String FILE_NAME = "game_services.properties";
    private static final String SIGNED_IN = "signedIn";
    private static final String ACHIEVEMENT = "achievement.";
    private static final String STEPS = "steps.";
    private static final String LEADERBOARD = "leaderboard.";

    private LocalGameServices() {}

    static synchronized boolean isSignedIn() {
        return Boolean.parseBoolean(load().getProperty(SIGNED_IN, "false"));
    }

    static synchronized void setSignedIn(boolean signedIn) {
        Properties p = load();
        p.setProperty(SIGNED_IN, Boolean.toString(signedIn));
        save(p);
    }

    static synchronized void unlock(String id) {
        Properties p = load();
        p.setProperty(ACHIEVEMENT + id, "unlocked");
        save(p);
    }

    /** Adds steps to an achievement; negative steps are ignored and the count saturates. */
    static synchronized void increment(String id, int steps) {
        if (steps <= 0) {
            DesktopPlatform.log("achievement " + id + ": ignored " + steps + " steps");
            return;
        }
        Properties p = load();
        long now = parseLong(p.getProperty(STEPS + id), 0);
        p.setProperty(STEPS + id, Long.toString(Math.min(Integer.MAX_VALUE, now + steps)));
        save(p);
    }

    /** Keeps the best of the submitted scores of a leaderboard. */
    static synchronized void submit(String id, long score) {
        Properties p = load();
        long best = parseLong(p.getProperty(LEADERBOARD + id), Long.MIN_VALUE);
        if (score > best) {
            p.setProperty(LEADERBOARD + id, Long.toString(score));
            save(p);
        }
    }

    /** The best score kept for a leaderboard, or the best over all of them when `onlyId` is null; 0 when none. */
    static synchronized long bestScore(String onlyId) {
        long best = 0;
        for (String score : collect(LEADERBOARD, onlyId).values()) best = Math.max(best, parseLong(score, 0));
        return best;
    }

    static synchronized int unlockedCount() {
        int n = 0;
        for (String key : load().stringPropertyNames()) {
            if (key.startsWith(ACHIEVEMENT)) {
                n++;
            }
        }
        return n;
    }

    /** The achievements and step counts, one "id: state" line each, sorted. */
    static synchronized String describeAchievements() {
        TreeMap<String, String> lines = collect(ACHIEVEMENT, null);
        collect(STEPS, null).forEach((id, steps) -> lines.putIfAbsent(id, steps + " steps"));
        return format(lines);
    }

    /** The best score of one leaderboard, or of all of them when `onlyId` is null, one "id: score" line each. */
    static synchronized String describeLeaderboards(String onlyId) {
        return format(collect(LEADERBOARD, onlyId));
    }

    private static TreeMap<String, String> collect(String prefix, String onlyId) {
        TreeMap<String, String> lines = new TreeMap<>();
        Properties p = load();
        for (String key : p.stringPropertyNames()) {
            if (key.startsWith(prefix)) {
                String id = key.substring(prefix.length());
                if (onlyId == null || onlyId.equals(id)) {
                    lines.put(id, p.getProperty(key));
                }
            }
        }
        return lines;
    }

    private static String format(TreeMap<String, String> lines) {
        StringBuilder out = new StringBuilder();
        lines.forEach((k, v) -> out.append(k).append(": ").append(v).append('\n'));
        return out.length() == 0 ? "(none yet)\n" : out.toString();
    }

    private static long parseLong(String text, long fallback) {
        try {
            return text == null ? fallback : Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static Properties load() {
        return DesktopPlatform.loadProperties(FILE_NAME);
    }

    private static void save(Properties p) {
        DesktopPlatform.saveProperties(FILE_NAME, p);
    }
}
