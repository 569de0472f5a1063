#include "match/innings_log.h"

#include <cstdio>
#include <cstdlib>

#include "engine/json_line.h"

namespace {

// A number as printf would show it with `format` ("%.1f"), read back so the JSON text stays the same.
double rounded(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::strtod(text, nullptr);
}

}  // namespace

std::string inningsLogJson(const InningsLog& innings) {
    using Json = nlohmann::ordered_json;
    Json deliveries = Json::array();
    for (const DeliveryLog& d : innings.deliveries) {
        deliveries.push_back({{"row", d.row},
                              {"shot", d.shot},
                              {"batFrame", d.batFrame},
                              {"exitHeight", rounded(d.exitHeight, "%.1f")},
                              {"runs", d.runs}});
    }
    Json out = {{"runs", innings.runs},       {"balls", innings.balls},  {"ones", innings.ones},
                {"twos", innings.twos},       {"fours", innings.fours},  {"sixes", innings.sixes},
                {"wickets", innings.wickets}, {"deliveries", deliveries}};
    if (innings.challenge >= 0) {
        out["index"] = innings.challenge;
        out["challenge"] = innings.challenge + 1;
        out["result"] = innings.result;
        out["reason"] = innings.reason;
    }
    return engine::jsonLine(out);
}
