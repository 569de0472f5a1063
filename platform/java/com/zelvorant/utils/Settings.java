package com.zelvorant.utils;

import java.io.IOException;
import java.io.InputStream;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Properties;

/**
 * The tunable configuration: the built-in settings file (a resource of this package), overridden key by
 * key by "settings.properties" in the player's data directory, written into the game's store at start.
 * Only the built-in keys are taken and each keeps its type; another key, a value of the wrong type or out
 * of range, or a key or value over MAX_TEXT characters is refused with a log line, and the built-in value
 * is written instead.
 */
final class Settings {
    static final String FILE_NAME = "settings.properties";

    /** Keys whose values divide something in the game: they must be above 0. */
    private static final String[] DIVISORS = {"EnergyRefillSecondsV19", "AdsOnRetryCounter"};
    /** Longest key or value a settings file may hold; a setting is a word or a number. */
    static final int MAX_TEXT = 4096;
    /** Longest key or value a log line repeats. */
    private static final int LOGGED_TEXT = 80;

    private Settings() {}

    /** The settings to write, in file order: built-in values first, then the player's overrides. */
    static Map<String, Object> load() {
        Map<String, Object> builtIn = parse(readBuiltIn(), null);
        Map<String, Object> result = new LinkedHashMap<>(builtIn);
        result.putAll(parse(DesktopPlatform.loadProperties(FILE_NAME), builtIn));
        return result;
    }

    /**
     * Writes every setting into the store; main thread. Returns how many the store's file kept; a
     * setting that could not be stored at all is logged by name (the game reads its default).
     */
    static int writeToStore(Map<String, Object> settings) {
        int kept = 0;
        for (Map.Entry<String, Object> e : settings.entrySet()) {
            Object v = e.getValue();
            int result;
            if (v instanceof Boolean b) {
                result = DesktopNative.setBool(e.getKey(), b);
            } else if (v instanceof Integer i) {
                result = DesktopNative.setInt(e.getKey(), i);
            } else {
                result = DesktopNative.setString(e.getKey(), v.toString());
            }
            if (result == DesktopNative.FAILED) {
                DesktopPlatform.log("setting " + shortened(e.getKey()) + " could not be stored (the store failed)");
            }
            kept += result == DesktopNative.KEPT ? 1 : 0;
        }
        return kept;
    }

    /**
     * Typed values of `p`; with `builtIn` given, only its keys are taken, each keeping its built-in type
     * and range, so the player's file cannot reach the rest of the store (coins, scores, counters).
     */
    static Map<String, Object> parse(Properties p, Map<String, Object> builtIn) {
        Map<String, Object> out = new LinkedHashMap<>();
        for (String key : p.stringPropertyNames()) {
            String text = p.getProperty(key);
            Object known = builtIn == null ? null : builtIn.get(key);
            String problem = key.length() > MAX_TEXT || text.length() > MAX_TEXT
                    ? "longer than " + MAX_TEXT + " characters"
                    : builtIn != null && known == null ? "not a setting" : null;
            Object value = problem == null ? typed(text.trim()) : null;
            if (problem == null) {
                problem = problem(key, value, known);
            }
            if (problem != null) {
                DesktopPlatform.log("setting " + shortened(key) + "=" + shortened(text) + " refused (" + problem
                        + "), " + (known == null ? "not written" : "keeping " + known));
                continue;
            }
            out.put(key, value);
        }
        return sortedLike(out, builtIn);
    }

    /** A text cut short for a log line, saying how long it was. */
    static String shortened(String text) {
        return text.length() <= LOGGED_TEXT ? text
                : text.substring(0, LOGGED_TEXT) + "... (" + text.length() + " characters)";
    }

    private static String problem(String key, Object value, Object known) {
        if (known != null && !known.getClass().equals(value.getClass())) {
            return "expected " + (known instanceof Boolean ? "true or false" : "a whole number");
        }
        if (value instanceof Integer i) {
            if (i < 0) {
                return "negative";
            }
            for (String divisor : DIVISORS) {
                if (divisor.equals(key) && i == 0) {
                    return "must be above 0";
                }
            }
        }
        return null;
    }

    private static Object typed(String text) {
        if (text.equals("true") || text.equals("false")) {
            return Boolean.valueOf(text);
        }
        if (text.matches("[+-]?\\d{1,10}")) {
            long n = Long.parseLong(text);
            if (n >= Integer.MIN_VALUE && n <= Integer.MAX_VALUE) {
                return (int) n;
            }
        }
        return text;
    }

    /** Properties forget the file's order; keep the built-in order so the store is written predictably. */
    private static Map<String, Object> sortedLike(Map<String, Object> values, Map<String, Object> order) {
        if (order == null) {
            return new java.util.TreeMap<>(values);
        }
        Map<String, Object> out = new LinkedHashMap<>();
        for (String key : order.keySet()) {
            if (values.containsKey(key)) {
                out.put(key, values.get(key));
            }
        }
        values.keySet().stream().sorted().forEach(k -> out.putIfAbsent(k, values.get(k)));
        return out;
    }

    private static Properties readBuiltIn() {
        Properties p = new Properties();
        try (InputStream in = Settings.class.getResourceAsStream(FILE_NAME)) {
            if (in == null) {
                DesktopPlatform.log("the built-in settings file is missing from the jar");
            } else {
                p.load(in);
            }
        } catch (IOException e) {
            DesktopPlatform.log("cannot read the built-in settings: " + e.getMessage());
        }
        return p;
    }
}
