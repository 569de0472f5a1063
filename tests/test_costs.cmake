# Run by ctest after the test programs' discovered tests are known: what each long test costs, in
# seconds of the sanitizer build's first run (its sweep cache empty, as in a fresh build; the normal
# build takes about a tenth), so a parallel run starts the longest first and does not end waiting on
# one that started last. ctest refines these from the runs it times; a name no longer there is ignored.
set(cricket_test_costs
  ToolCommandLines.ABalanceRunReportsTheSameForAnyNumberOfJobsAndDrawsThePlot 28
  # The first case of a program to start measures its sweep; the others wait for it, then read it.
  Playability.TheBotScoresRunsInMostInningsOfFreePlay 16
  ChallengeBot.AGoodPlayerWinsTheEarlyChallengesMostOfTheTime 15
  ChallengeBot.EachInningsSaysHowItEnded 15
  ChallengeBot.LostWicketsGoThroughTheSaveMeOfferAndRetry 14
  Replays.AWrongVersionOrDamagedReplayIsRefusedWithExitTwo 14
  TourWalk.ANewPlayerWalksThroughTheWholeGame 13
  ToolCommandLines.ChallengesAreNumberedAsThePlayerSeesThem 12
  ToolCommandLines.TwoRunsStartedTogetherMeasureTheSweepOnce 12
  Playability.BallsAtTheStumpsTakeTheWicketWhenLeftAlone 12
  Replays.AWindowedReplayWithABackgroundSwitchEndsWithTheHeadlessRecord 12
  NumberChars.FallbackMatchesTheStandardLibrary 11
  Playability.AWellTimedShotIsNeverOutNorMissed 10
  phone_host 7
  PopupRender.PauseSaveMeAndTheThreeEndScreens 5
  NumberChars.FallbackTextsReadBackToTheSameBits 4
  DesktopJavaSideTest.AnOfferWallClosedEarlyPaysNothing 2
  DesktopJavaSideTest.AdVideoSignInAndOfferWallReportLaterOnTheMainThread 2
  DesktopJavaSideTest.APurchaseCreditsItsPackBeforeItReportsOnTheMainThread 2
  SdlHostRunnerTest.APlayerClicksFreePlayAndThenPlaysALoftedShot 2
  ToolCommandLines.HelpExitsZeroAndUsageErrorsExitTwoNamingTheProblem 2
)
# Name, cost, name, cost, ...
list(LENGTH cricket_test_costs count)
math(EXPR last "${count} - 2")
foreach(i RANGE 0 ${last} 2)
  math(EXPR next "${i} + 1")
  list(GET cricket_test_costs ${i} name)
  list(GET cricket_test_costs ${next} cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
