# Run by ctest after the test programs' discovered tests are known: what each long test costs, in
# seconds of the sanitizer build on one core (the normal build takes about a tenth), so a parallel run
# starts the longest first and does not end waiting on one that started last. ctest refines these
# from the runs it times; a name no longer there is ignored.
set(cricket_test_costs
  Replays.ABotInningsReplayedByTheGamePrintsTheBotsLine 70
  ToolCommandLines.ABalanceRunReportsTheSameForAnyNumberOfJobsAndDrawsThePlot 57
  ToolCommandLines.ChallengesAreNumberedAsThePlayerSeesThem 34
  Replays.AWrongVersionOrDamagedReplayIsRefusedWithExitTwo 24
  ChallengeBot.AGoodPlayerWinsTheEarlyChallengesMostOfTheTime 21
  TourWalk.ANewPlayerWalksThroughTheWholeGame 21
  ChallengeBot.EachInningsSaysHowItEnded 21
  Playability.TheBotScoresRunsInMostInningsOfFreePlay 20
  ChallengeBot.LostWicketsGoThroughTheSaveMeOfferAndRetry 19
  Playability.BallsAtTheStumpsTakeTheWicketWhenLeftAlone 19
  Playability.EveryRunValueOccurs 18
  Playability.AWellTimedShotIsNeverOutNorMissed 18
  Playability.MostRowsHaveASixWindowAPlayerCanLearnAndFoursStayCommoner 17
  Playability.EveryRowAndShotHasAScoringWindowOfSixtyMilliseconds 17
  PopupRender.PauseSaveMeAndTheThreeEndScreens 3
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
