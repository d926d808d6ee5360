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
    const int lengthTarget = settings.PassphraseMode ? settings.Words : settings.PasswordLength;
    return MakeGenerationPlan(settings, byLength, byLength ? lengthTarget : settings.PasswordStrength);
}

namespace {

void PlanPassphrase(const TKorimboSettings& settings, TGenerationPlan& plan)
{
    plan.Passphrase = true;
    plan.MaxLength = MaxPassphraseWords;
    plan.Recipe.Separator = settings.WordSeparator;
    // A case the program does not know is written as the default, in lower case.
    plan.Recipe.Case = ParseWordCase(settings.WordCase).value_or(TWordCase::Lower);
    plan.Recipe.AddDigit = settings.WordAddDigit;

    std::shared_ptr<const TWordList> list;
    if (const TWordList* builtIn = BuiltInWordList(settings.WordList)) {
        // The built-in lists live as long as the program: shared, not copied.
        list = std::shared_ptr<const TWordList>(std::shared_ptr<const TWordList>(), builtIn);
        plan.WordListLoad.Status = TWordListStatus::Ok;
        plan.WordListLoad.Count = builtIn->Words.size();
    } else {
        auto read = std::make_shared<TWordList>();
        plan.WordListLoad = LoadWordList(settings.WordList, *read);
        list = std::move(read);
    }
    if (plan.WordListLoad.Status != TWordListStatus::Ok) {
        plan.Status = TPlanStatus::WordListRefused;
        plan.WordListMessage = WordListStatusMessage(plan.WordListLoad, settings.WordList);
        plan.MaxTarget = plan.ByLength ? MaxPassphraseWords : MaxStrengthBits;
        plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
        return;
    }
    plan.WordList = std::move(list);
    plan.Recipe.List = plan.WordList.get();
    const TWordList& words = *plan.WordList;
    const TWordCase wordCase = plan.Recipe.Case;
    const bool digit = plan.Recipe.AddDigit;
    // By strength the largest target is what the most words can reach.
    plan.MaxStrength =
        std::clamp(static_cast<int>(PassphraseEntropy(words, MaxPassphraseWords, wordCase, digit)), 1, MaxStrengthBits);
    plan.MaxTarget = plan.ByLength ? MaxPassphraseWords : plan.MaxStrength;
    plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
    plan.Recipe.Words = plan.ByLength ? plan.Target : FewestWordsFor(words, plan.Target, wordCase, digit);
    plan.Status = CheckPassphraseRecipe(plan.Recipe) == TPassphraseStatus::Ok ? TPlanStatus::Ok
                                                                              : TPlanStatus::WordsRunTogether;
}

} // namespace

TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, bool byLength, int askedTarget)
{
    TGenerationPlan plan;
    plan.ByLength = byLength;
    plan.AskedTarget = askedTarget;
    if (settings.PassphraseMode) {
        PlanPassphrase(settings, plan);
        return plan;
    }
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
    if (plan.Usable())
        plan.Setup = PrepareGeneration(settings, plan.Charset, byLength, plan.Target);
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
    case TPlanStatus::WordListRefused:
        return {};
    case TPlanStatus::WordsRunTogether:
        return PassphraseStatusMessage(TPassphraseStatus::NotPrefixFree);
    }
    return {};
}

std::string PlanStatusMessage(const TGenerationPlan& plan)
{
    if (plan.Status == TPlanStatus::WordListRefused)
        return plan.WordListMessage;
    return std::string(PlanStatusMessage(plan.Status));
}

double PlanPassphraseEntropy(const TGenerationPlan& plan)
{
    if (!plan.Passphrase || !plan.WordList)
        return 0;
    return PassphraseEntropy(*plan.WordList, plan.Recipe.Words, plan.Recipe.Case, plan.Recipe.AddDigit);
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
    case TPlanStatus::WordListRefused:
    case TPlanStatus::WordsRunTogether:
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
    if (plan.ByLength && plan.Passphrase)
        return "a passphrase of " + asked + " words is outside " + range + " words" + used;
    if (plan.Passphrase)
        return "a strength of " + asked + " bits is outside " + range + " for this word list" + used;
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
