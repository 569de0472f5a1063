#pragma once

// The match popups, the value GameLayer::currentPopup holds; 0 means none. The numbers are the ones
// the popups have always had (the order the Java side and the analytics know them by).
enum POPUP_SCREEN_IDS : int {
    POPUP_NONE = 0,
    POPUP_PAUSE = 1,
    POPUP_OUT = 2,
    POPUP_QUIT_CONFIRM = 3,
    POPUP_CHALLENGE_WON = 4,
    POPUP_CHALLENGE_LOST = 5,
    POPUP_INNINGS_OVER = 6,
};
