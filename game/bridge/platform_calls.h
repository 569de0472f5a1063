#pragma once
// The plain exported functions, one per Java method of the app's two classes. Each looks its method
// up and calls it once; a missing or throwing method gives false, 0 or "" and nothing else happens.
// Main thread. Scenes reach most of them through GameManager's underscore wrappers.

#include <string>

// Full-screen ad, NativeUtils "showFullScreenAd" "(I)V": 0 from the ladder, 1 from the match.
void showFullScreenAd(int type);
// Rewarded video, NativeUtils "playVideo" "(Ljava/lang/String;)V"; the reward arrives as "onVideoPlayed".
void playVideo(const char* name);
// NativeUtils "isVideoAvailable" "()Z": a rewarded video can be shown now.
bool isVideoAvailable();
// Coin pack 0, 1 or 2, NativeUtils "inAppPayment" "(I)V"; success arrives as "onResultInAppRefillEnergy".
void inAppPayment(int pack);
// A short on-screen message, NativeUtils "showMyCustomDialogue" "(Ljava/lang/String;)V".
void showMyCustomDialogue(const char* text);
// A promoted game's store link, NativeUtils "openMyUrl" "(Ljava/lang/String;)V".
void openMyUrl(const char* url);
// NativeUtils "appInstalledOrNot" "(Ljava/lang/String;)Z": the app with that package id is installed.
bool appInstalledOrNot(const char* packageId);
// The offer wall, UtilActivity "showBee7GameWallImpression" and "closeBee7Wall", both "()V".
void showBee7GameWallImpression();
void closeBee7Wall();

// Exported for the Java side's use; the game does not call them.
void exitGame();            // NativeUtils "exitGame" "()V"
std::string getDeviceID();  // NativeUtils "getDeviceID" "()Ljava/lang/String;"
std::string getLocalizedString(
    const char* text);                         // NativeUtils "getLocalizedString" "([B)Ljava/lang/String;"
int IsAndBlurrSupported();                     // NativeUtils "IsBlurrSupported" "()I"
int getCurrentVersionCode();                   // NativeUtils "getCurrentVersionCode" "()I"
void setEnergyFullNotification();              // NativeUtils "setEnergyFullNotification" "()V"
bool isAnyIncentAppAvailable();                // NativeUtils "isAnyIncentAppAvailable" "()Z"
void installIncentApp(const char* packageId);  // NativeUtils "installIncentApp" "(Ljava/lang/String;)V"
void OpenApp(const char* packageId);           // NativeUtils "OpenApp" "(Ljava/lang/String;)V"
void shareBranchLink();                        // NativeUtils "shareBranchLink" "()V"
void showBrachShare();                         // UtilActivity "shareBranchLink" "()V"
void closeBee7OnBackButton();                  // UtilActivity "closeBee7OnBackButton" "()V"
