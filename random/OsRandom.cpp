/*
 * Turns a failure status into a view of a string literal, which stays valid for the whole run.
 */
#include "OsRandom.h"

const std::string_view MsgNoRngContext = "Unable to obtain RNG context from Microsoft RNG.";
const std::string_view MsgNoRngData = "Unable to obtain random data from Microsoft RNG.";

std::string_view OsRandomStatusMessage(TOsRandomStatus status)
{
    switch (status) {
    case TOsRandomStatus::Ok:
        return {};
    case TOsRandomStatus::NoContext:
        return MsgNoRngContext;
    case TOsRandomStatus::NoData:
        return MsgNoRngData;
    }
    // A value outside the enumerators still reads as a failure.
    return MsgNoRngData;
}
