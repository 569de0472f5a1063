/*
 * Turns a played innings into one JSON line and gathers the record of a match driven by touches.
 * InningsWatcher hooks two callbacks of the layer: a finished delivery is appended to its log, and
 * a goal verdict is kept with a copy of the innings it judged. The caller reports a touch before
 * the frame step and calls frameStepped after it. finish then joins log, totals and verdict into
 * the InningsLog that inningsLogJson prints.
 */
#include "match/innings_log.h"

#include <cstdio>
#include <cstdlib>

#include "engine/json_line.h"
#include "match/challenge_goals.h"
#include "match/game_layer.h"
#include "state/game_manager.h"

namespace {

// A number as printf would show it with `format` ("%.1f"), read back so the JSON text stays the same.
double rounded(double value, const char* format) {
    char text[32];
    // For example 12.3456 becomes the text "12.3" and then the double nearest to 12.3.
    std::snprintf(text, sizeof text, format, value);
    return std::strtod(text, nullptr);
}

}  // namespace

std::string inningsLogJson(const InningsLog& innings) {
    using Json = nlohmann::ordered_json;
    Json deliveries = Json::array();
    int doubledRuns = 0;
    for (const DeliveryLog& d : innings.deliveries) {
        Json delivery = {{"row", d.row},
                         {"shot", d.shot},
                         {"batFrame", d.batFrame},
                         {"exitHeight", rounded(d.exitHeight, "%.1f")},
                         {"runs", d.runs}};
        // The key is left out of a delivery without doubled runs, while the innings total below is
        // written even when it is 0.
        if (d.doubledRuns > 0) delivery["doubledRuns"] = d.doubledRuns;
        deliveries.push_back(delivery);
        doubledRuns += d.doubledRuns;
    }
    Json out = {{"runs", innings.runs},       {"balls", innings.balls},     {"ones", innings.ones},
                {"twos", innings.twos},       {"fours", innings.fours},     {"sixes", innings.sixes},
                {"wickets", innings.wickets}, {"doubledRuns", doubledRuns}, {"deliveries", deliveries}};
    // Free play has index -1 and gets none of these four keys; index 9 is written as challenge 10.
    if (innings.challenge >= 0) {
        out["index"] = innings.challenge;
        out["challenge"] = innings.challenge + 1;
        out["result"] = innings.result;
        out["reason"] = innings.reason;
    }
    return engine::jsonLine(out);
}

std::string inningsGoalReason(GoalVerdict verdict, const InningsData& in, int c) {
    const std::string title = c >= 0 && c < CHALLENGE_COUNT ? GameManager::GetGM()->challengeTitles[c] : "";
    if (verdict == GoalVerdict::WON || verdict == GoalVerdict::WON_FRESH_INNINGS) return "goal met: " + title;
    const ChallengeGoal goals = ChallengeGoals::forChallenge(c);
    // A lost innings gets the first reason that fits, so the ball limit is what remains once the
    // two special goals are ruled out.
    if (c == InningsGoals::NO_BOUNDARY_CENTURY_CHALLENGE) return "goal missed: a boundary was hit";
    if (goals.targetRuns == 149 && in.runs > 149) return "goal missed: more than 149 runs";
    return "goal missed: ball limit passed";
}

namespace {

// Where the batting bot touches for a drive (lower half) or a loft (upper half) of the 640-unit screen.
constexpr float SCREEN_MIDDLE_Y = 320.0f;

}  // namespace

InningsWatcher::InningsWatcher(GameLayer* layer, int challenge)
    : layer_(layer), challenge_(challenge), lastBalls_(layer->innings.ballsFaced) {
    // Held, so the record can still be read when the scene has gone (the game ended, or the player
    // left the match).
    layer_->retain();
    layer_->onGoalDecided = [this](GoalVerdict v, const InningsData& in) {
        decided_ = true;
        verdict_ = v;
        decidedInnings_ = in;
    };
    layer_->onDeliveryDone = [this](const GameLayer::DeliveryRecord& record) {
        DeliveryLog d;
        d.row = record.row;
        // The shot comes from the touches, so a delivery has to be reported before frameStepped
        // sees the new ball count and resets it.
        d.shot = shot_;
        d.batFrame = record.batFrame;
        d.exitHeight = record.exitHeight;
        d.runs = record.runs;
        d.doubledRuns = record.doubledRuns;
        log_.deliveries.push_back(d);
    };
}

InningsWatcher::~InningsWatcher() {
    // Both callbacks capture this watcher, so they are cleared before it goes, and before release,
    // which may give up the last hold on the layer.
    layer_->onGoalDecided = nullptr;
    layer_->onDeliveryDone = nullptr;
    layer_->release();
}

void InningsWatcher::touchBegan(float y) {
    shot_ = y < SCREEN_MIDDLE_Y ? "drive" : "loft";
}

void InningsWatcher::frameStepped() {
    // Any change of the count is a new ball, including a drop when a fresh innings starts counting
    // again.
    if (layer_->innings.ballsFaced == lastBalls_) return;
    lastBalls_ = layer_->innings.ballsFaced;
    shot_ = "none";
}

InningsLog InningsWatcher::finish() const {
    InningsLog out = log_;
    // A goal that failed has already made way for a fresh innings: report the record it judged.
    const InningsData& record = decided_ ? decidedInnings_ : layer_->innings;
    out.runs = record.runs;
    out.balls = record.ballsFaced;
    out.ones = record.ones;
    out.twos = record.twos;
    out.fours = record.fours;
    out.sixes = record.sixes;
    out.wickets = record.wickets;
    if (challenge_ >= 0) {
        out.challenge = challenge_;
        // The verdict is tested before the popup, because a won goal brings up a popup too and
        // would otherwise be reported as a wicket.
        if (decided_) {
            out.result = verdict_ == GoalVerdict::LOST ? "lost" : "won";
            out.reason = inningsGoalReason(verdict_, record, challenge_);
        } else if (layer_->currentPopup != POPUP_NONE) {
            out.result = "lost";
            out.reason = "wicket";
        } else {
            out.result = "unfinished";
            out.reason = "ball cap reached";
        }
    }
    return out;
}
