#pragma once
// The innings end screens: the free-play summary, challenge complete with its reward and the unlock
// keys the ladder reads, and challenge failed; what each records, submits and logs before it shows.
// Built on the match's popup layer (GameLayer::popupLayer). Main thread only.

namespace engine {
class Node;
}  // namespace engine

class GameLayer;

class EndScreens {
  public:
    // `match` owns this component and outlives it.
    explicit EndScreens(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // Built on popupLayer by showPopup: the free-play summary (best score, leaderboard), challenge
    // complete (coins and unlock keys in one store write) and challenge failed.
    void showInningsSummary();
    void showChallengeComplete();
    void showChallengeFailed();
    // Their second halves, once any celebration is over; nothing when `layer` is no longer the popup.
    // `reward` is the coins actually stored.
    void showPopUpSuccess(engine::Node* layer, int reward);
    void showPopUpFail(engine::Node* layer);

  private:
    GameLayer& match_;
    void duckRule();
    void challengeReport(const char* event);
    void challengeReportRest(const char* event);
    void addScoreBox(int coins, int z);
};
