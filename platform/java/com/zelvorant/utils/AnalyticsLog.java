package com.zelvorant.utils;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.StandardOpenOption;
import java.time.Instant;

/** Analytics on the desktop: one line per event appended to "analytics.log" in the data directory. */
final class AnalyticsLog {
    static final String FILE_NAME = "analytics.log";

    private AnalyticsLog() {}

    /** Appends "time<TAB>event[<TAB>parameter=value]"; tabs and line breaks inside texts are escaped. */
    static synchronized void append(String event, String parameter, String value) {
        StringBuilder line = new StringBuilder();
        line.append(Instant.now()).append('\t').append(clean(event));
        if (parameter != null) {
            line.append('\t').append(clean(parameter)).append('=').append(clean(value));
        }
        line.append('\n');
        try {
            Files.write(DesktopPlatform.file(FILE_NAME), line.toString().getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND, StandardOpenOption.WRITE);
        } catch (IOException e) {
            DesktopPlatform.log("cannot append to the analytics log: " + e.getMessage());
        }
    }

    private static String clean(String text) {
        if (text == null) {
            return "";
        }
        return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    }
}
