package com.zelvorant.utils;

/** One static method per signature the bridge's generic calls support, recording what arrives. */
public final class SignatureProbe {
    private SignatureProbe() {}

    public static void none() { Recorder.record(); }
    public static void text(String s) { Recorder.record(s); }
    public static void textFlag(String s, boolean b) { Recorder.record(s, b); }
    public static void textLong(String s, long j) { Recorder.record(s, j); }
    public static void textInt(String s, int i) { Recorder.record(s, i); }
    public static void threeTexts(String a, String b, String c) { Recorder.record(a, b, c); }
    public static void twoTextsLong(String a, String b, long j) { Recorder.record(a, b, j); }
    public static void number(int i) { Recorder.record(i); }
    public static void real(float f) { Recorder.record(f); }

    public static int intNone() { Recorder.record(); return Recorder.intResult("intNone"); }
    public static int intText(String s) { Recorder.record(s); return Recorder.intResult("intText"); }
    public static int intTextFlag(String s, boolean b) { Recorder.record(s, b); return Recorder.intResult("intTextFlag"); }
    public static boolean boolNone() { Recorder.record(); return Recorder.boolResult("boolNone"); }
    public static boolean boolNumber(int i) { Recorder.record(i); return Recorder.boolResult("boolNumber"); }
    public static float floatNone() { Recorder.record(); return Recorder.floatResult("floatNone"); }
}
