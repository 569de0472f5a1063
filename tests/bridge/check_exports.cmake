# Checks that the native library exports the start hook, the ten Java callbacks, the plain functions
# that wrap single Java calls, the host's natives and the Java side's store natives. Run with -DNM=<nm> -DLIBRARY=<libcricket.so>.
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(expected JNI_OnLoad)
foreach(callback onVideoPlayed notifyOnEnergyUpdate onResultInAppRefillEnergy notifySignedIn onUpdateMyCricCoins
    onBee7OffersAvailable notifyOnIncentAppInstall notifyOnPNChallenge onUpdateMyCurrencyDisplay notifyOnAdmCompleted)
  list(APPEND expected Java_com_zelvorant_utils_NativeUtils_${callback})
endforeach()
foreach(function exitGame showFullScreenAd playVideo isVideoAvailable inAppPayment showMyCustomDialogue openMyUrl
    appInstalledOrNot showBee7GameWallImpression closeBee7Wall getDeviceID getLocalizedString IsAndBlurrSupported
    getCurrentVersionCode setEnergyFullNotification isAnyIncentAppAvailable installIncentApp OpenApp
    shareBranchLink showBrachShare closeBee7OnBackButton)
  list(APPEND expected ${function})
endforeach()
# The Java-facing host's natives and the Java side's store and service natives.
foreach(native setFolders setRandomSeed contextAttributes onSurfaceCreated onHeadlessSurfaceCreated onSurfaceChanged
    onSurfaceDestroyed onDrawFrame setRealTime onTouchesBegin onTouchesMove onTouchesEnd onTouchesCancel onKeyDown
    onKeyUp onPause onResume end)
  list(APPEND expected Java_com_zelvorant_engine_EngineHost_${native})
endforeach()
foreach(native getInt setInt getBool setBool getString setString dataDir runOnMainThread showMessage)
  list(APPEND expected Java_com_zelvorant_utils_DesktopNative_${native})
endforeach()
set(missing)
foreach(name ${expected})
  # A C symbol ends the line; a C++ function goes on with its arguments (or an ABI tag).
  if(NOT symbols MATCHES " T ${name}(\n|\\(|\\[)")
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported by ${LIBRARY}: ${missing}")
endif()
list(LENGTH expected count)
message(STATUS "all ${count} exports present")
