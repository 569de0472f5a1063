package com.zelvorant.utils;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the recording doubles saw. Each call is kept as the class path, method name and JNI descriptor
 * of the Java method that was really entered (read from the stack, so a double cannot misreport its own
 * signature) and its arguments as text. Results and exceptions are set per method name by the test.
 */
public final class Recorder {
    /** Separates the fields of one call in {@link #calls()}. */
    public static final String SEPARATOR = "\u001f";

    private static final StackWalker WALKER = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);
    private static final List<String> CALLS = new ArrayList<>();
    private static final Map<String, String> RESULTS = new HashMap<>();
    private static final Set<String> THROWING = new HashSet<>();

    private Recorder() {}

    /** Records the calling double method with its arguments; throws when the test asked it to. */
    static void record(Object... args) {
        StackWalker.StackFrame frame = WALKER.walk(s -> s.skip(1).findFirst()).orElseThrow();
        StringBuilder line = new StringBuilder();
        line.append(frame.getClassName().replace('.', '/')).append(SEPARATOR)
                .append(frame.getMethodName()).append(SEPARATOR)
                .append(frame.getDescriptor());
        for (Object arg : args) {
            line.append(SEPARATOR).append(text(arg));
        }
        boolean shouldThrow;
        synchronized (Recorder.class) {
            CALLS.add(line.toString());
            shouldThrow = THROWING.contains(frame.getMethodName());
        }
        if (shouldThrow) {
            throw new IllegalStateException("thrown by the test double " + frame.getMethodName());
        }
    }

    private static String text(Object arg) {
        if (arg == null) {
            return "<null>";
        }
        if (arg instanceof byte[] bytes) {
            StringBuilder hex = new StringBuilder("bytes:");
            for (byte b : bytes) {
                hex.append(String.format("%02x", b & 0xff));
            }
            return hex.toString();
        }
        return arg.toString();
    }

    public static synchronized String[] calls() {
        return CALLS.toArray(new String[0]);
    }

    /** Forgets calls, results and exceptions. */
    public static synchronized void reset() {
        CALLS.clear();
        RESULTS.clear();
        THROWING.clear();
    }

    public static synchronized void setResult(String method, String value) {
        RESULTS.put(method, value);
    }

    /** Live Java threads of that name (threads a native caller attached are named by it). */
    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name) && t.isAlive()) {
                n++;
            }
        }
        return n;
    }

    public static synchronized void throwFrom(String method) {
        THROWING.add(method);
    }

    static synchronized boolean boolResult(String method) {
        return Boolean.parseBoolean(RESULTS.getOrDefault(method, "false"));
    }

    static synchronized int intResult(String method) {
        return Integer.parseInt(RESULTS.getOrDefault(method, "0"));
    }

    static synchronized float floatResult(String method) {
        return Float.parseFloat(RESULTS.getOrDefault(method, "0"));
    }

    static synchronized String stringResult(String method) {
        return RESULTS.getOrDefault(method, "");
    }
}
