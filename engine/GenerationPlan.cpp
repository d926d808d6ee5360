#include "GenerationPlan.h"

#include "Charset.h"
#include "Generation.h"
#include "WipeString.h"

#include <algorithm>

const std::string_view MsgStartsWithWhitespace = "WARNING: Password starts with whitespace";
const std::string_view MsgEndsWithWhitespace = "WARNING: Password ends with whitespace";

TGenerationPlan::~TGenerationPlan()
{
    WipeString(Charset);
}

TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings)
{
    const bool byLength = settings.TargetPasswordByLength;
    return MakeGenerationPlan(settings, byLength, byLength ? settings.PasswordLength : settings.PasswordStrength);
}

TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, bool byLength, int askedTarget)
{
    TGenerationPlan plan;
    plan.ByLength = byLength;
    plan.AskedTarget = askedTarget;
    switch (BuildCharset(settings, plan.Charset)) {
    case TCharsetStatus::NoSetSelected:
        plan.Status = TPlanStatus::NoSetSelected;
        break;
    case TCharsetStatus::SingleCharacter:
        plan.Status = TPlanStatus::SingleCharacter;
        break;
    case TCharsetStatus::Ok:
        plan.Status = plan.Charset.size() > MaxCharsetSize ? TPlanStatus::TooLarge : TPlanStatus::Ok;
        break;
    }
    plan.MaxLength = MaxPasswordLength(plan.Charset);
    plan.MaxTarget = byLength ? std::max(plan.MaxLength, 1) : MaxStrengthBits;
    plan.Target = ClampTarget(plan.Charset, byLength, askedTarget);
    return plan;
}

std::string_view PlanStatusMessage(TPlanStatus status)
{
    switch (status) {
    case TPlanStatus::Ok:
        return {};
    case TPlanStatus::NoSetSelected:
        return MsgNoCharsetSelected;
    case TPlanStatus::SingleCharacter:
        return MsgSingleCharacterCharset;
    case TPlanStatus::TooLarge:
        return MsgCharsetTooLarge;
    }
    return {};
}

TPlanMessageStyle PlanMessageStyle(TPlanStatus status)
{
    switch (status) {
    case TPlanStatus::Ok:
        return TPlanMessageStyle::None;
    case TPlanStatus::NoSetSelected:
    case TPlanStatus::SingleCharacter:
        return TPlanMessageStyle::Plain;
    case TPlanStatus::TooLarge:
        return TPlanMessageStyle::Error;
    }
    return TPlanMessageStyle::None;
}

std::string TargetAdjustedNotice(const TGenerationPlan& plan)
{
    if (!plan.TargetAdjusted())
        return {};
    const std::string asked = std::to_string(plan.AskedTarget);
    const std::string range = "1 to " + std::to_string(plan.MaxTarget);
    const std::string used = "; using " + std::to_string(plan.Target);
    if (plan.ByLength)
        return "a length of " + asked + " is outside " + range + " for this character set" + used;
    return "a strength of " + asked + " bits is outside " + range + used;
}

std::vector<std::string_view> PasswordNotices(std::string_view password)
{
    std::vector<std::string_view> notices;
    if (!password.empty() && password.front() == ' ')
        notices.push_back(MsgStartsWithWhitespace);
    if (!password.empty() && password.back() == ' ')
        notices.push_back(MsgEndsWithWhitespace);
    return notices;
}

std::string MessageForTerminal(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r')
            ++i;
    }
    return result;
}
