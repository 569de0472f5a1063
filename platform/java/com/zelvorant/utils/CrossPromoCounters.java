package com.zelvorant.utils;

import java.time.LocalDate;

/**
 * The cross-promotion schedule the game compares: "installed_day" (the local day of the first start),
 * "cross_promo_day" (today) and "user_session" (starts so far, this one included). Days are counted
 * from 1970-01-01, so they are above 0 and compare as equal on the day of installation.
 */
final class CrossPromoCounters {
    private CrossPromoCounters() {}

    /** Main thread, once per start. */
    static void update(LocalDate today) {
        int day = (int) today.toEpochDay();
        if (DesktopNative.getInt("installed_day") <= 0) {
            DesktopNative.setInt("installed_day", day);
            DesktopNative.setString("installed", today.toString());
        }
        DesktopNative.setInt("cross_promo_day", day);
        int sessions = Math.max(0, DesktopNative.getInt("user_session"));
        DesktopNative.setInt("user_session", sessions == Integer.MAX_VALUE ? sessions : sessions + 1);
    }
}
