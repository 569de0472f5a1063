#include "match/match_state.h"

#include "match/my_contact_listener.h"

MatchState::MatchState() = default;

// Out of line, where the contact listener is a complete type.
MatchState::~MatchState() = default;
