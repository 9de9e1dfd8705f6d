// The arrangement: "Bass Circus", every part of every section written into a
// score, bar by bar along the section table. Deterministic; called once from
// the asset generator's single thread.
#pragma once

#include "score.h"

// Throws std::logic_error if a written phrase does not fill the bars it is given.
Score compose_score();
