package com.zelvorant.utils;

/** Recording double of the app's UtilActivity: the offer wall and the share sheet. */
public final class UtilActivity {
    private UtilActivity() {}

    public static void showBee7GameWallImpression() { Recorder.record(); }
    public static void closeBee7Wall() { Recorder.record(); }
    public static void shareBranchLink() { Recorder.record(); }
    public static void closeBee7OnBackButton() { Recorder.record(); }
}
