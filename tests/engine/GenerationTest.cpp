/*
 * Checks how random bytes become passwords, from the size of the request to the questions asked
 * after a failure, with scripted byte sources so that exact results can be expected. A source is
 * called with a number of bits, fills the low bytes of a TLargeNumber and returns whether it had
 * data. Those bytes are one little-endian number, written in base N over the N characters of the
 * set, then padded or cut. The later tests run the whole loop of draw, validity check and
 * question, and hold the shortcuts against the plain path on the same bytes.
 */
#include "CharConsts.h"
#include "Charset.h"
#include "Generation.h"
#include "SettingsFixtures.h"
#include "GenerationByTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The figures below are worked out for this set of 95 characters: A-Z, a-z, 0-9, punctuation and,
// last, the space.
std::string DefaultCharset()
{
    std::string charset;
    BuildCharset(SettingsFromMissingFile(), charset);
    return charset;
}

// A source that hands out fixed bytes and remembers what was asked of it.
struct TFakeSource {
    explicit TFakeSource(std::vector<std::uint8_t> fill) : bytes(std::move(fill)) {}

    std::vector<std::uint8_t> bytes;
    // One entry a call, in bits, so the size is also the number of draws.
    std::vector<int> requests;

    // The returned function keeps a pointer to this object, so the source must outlive every use
    // of it.
    TGetRandomData Get()
    {
        return [this](int bits, TLargeNumber& buffer) {
            requests.push_back(bits);
            // Only whole requested bytes are written: 16 bits fill buffer[0] and buffer[1]. A
            // pattern shorter than the request repeats, an empty one gives zeros, and the bytes
            // past the request keep what they held.
            for (int i = 0; i < bits / 8; ++i)
                buffer[static_cast<std::size_t>(i)] = bytes.empty() ? 0 : bytes[static_cast<std::size_t>(i) % bytes.size()];
            return true;
        };
    }
};

// Rebuilds the number that a TFakeSource with the same bytes writes into a zeroed buffer. The
// pattern must not be empty, since its size divides the index.
TLargeNumber FromBytes(const std::vector<std::uint8_t>& bytes, int count)
{
    TLargeNumber number{};
    for (int i = 0; i < count; ++i)
        number[static_cast<std::size_t>(i)] = bytes[static_cast<std::size_t>(i) % bytes.size()];
    return number;
}

} // namespace

TEST(GeneratePasswordByStrength, DefaultSetsAndDefaultStrength)
{
    const std::string charset = DefaultCharset();
    // One of 95 characters carries log2(95) = 6.57 bits, so 19 give 124.8 bits and 20 give 131.4,
    // the first to reach 128. The largest 128-bit number also has 20 digits in base 95, so every
    // fill ends at exactly 20, a small one through padding.
    for (const std::uint8_t fill : {0x00, 0x01, 0x7F, 0xFF}) {
        TFakeSource source{{fill}};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByStrength(charset, 128, password, source.Get()));
        EXPECT_EQ(source.requests, std::vector<int>{128});
        EXPECT_EQ(password.size(), 20u) << int(fill);
        // The entropy is 20 x log2(95); it depends on the length and the set, not on the
        // characters drawn, so it is the same for all four fills.
        EXPECT_EQ(PasswordEntropy(charset, password), 131.39711216661897);
    }
}

TEST(GeneratePasswordByStrength, PadsWithTheFirstCharacterAndRoundsTheRequestUp)
{
    // 9 bits over two characters: 16 bits are drawn; nine to sixteen digits.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string password;
    };
    // The low byte comes first: {0x05, 0x00} is 5 = 101, padded to nine digits, while {0x00, 0x02}
    // is 512 and has ten already. By strength nothing is cut, so all sixteen digits of {0xFF,
    // 0xFF} stay.
    const Case cases[] = {
        {{0x00, 0x00}, "000000000"},
        {{0x05, 0x00}, "000000101"},
        {{0xFF, 0x01}, "111111111"},
        {{0x00, 0x02}, "1000000000"},
        {{0xFF, 0xFF}, "1111111111111111"},
    };
    for (const Case& c : cases) {
        TFakeSource source{c.bytes};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByStrength("01", 9, password, source.Get()));
        EXPECT_EQ(source.requests, std::vector<int>{16});
        EXPECT_EQ(password, c.password);
    }
}

TEST(GeneratePasswordByLength, DrawsTheBitsTheLengthCarriesAndTrimsFrontFirst)
{
    const std::string charset = DefaultCharset();
    struct Case {
        std::string_view charset;
        int length;
        // The bits of the length, rounded up to a whole bit and then to a whole byte: ten
        // characters of the default set carry 65.7 bits, so 66, so 72.
        int request;
        std::size_t paddedLength; // the numeral is padded to at least this, then trimmed
    };
    const Case cases[] = {
        {charset, 8, 56, 9},  // 52.56 -> 53 bits, padded to 9, first removed
        {charset, 10, 72, 11},
        {"01", 9, 16, 9},
    };
    // Nine bytes cover the largest request here, 72 bits; the smaller ones use only the first
    // bytes.
    const std::vector<std::uint8_t> bytes = {0xCA, 0x35, 0x9E, 0x01, 0x77, 0xD2, 0x4B, 0x88, 0x13};
    for (const Case& c : cases) {
        TFakeSource source{bytes};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByLength(c.charset, c.length, password, source.Get()));
        EXPECT_EQ(source.requests, std::vector<int>{c.request}) << c.length;

        std::string numeral;
        RandomDataToPassword(c.charset, FromBytes(bytes, c.request / 8), numeral);
        // The conversion writes no leading zero digits, so they are put back before the cut. This
        // also keeps the numeral at least c.length long, without which the unsigned subtraction
        // below would wrap.
        if (numeral.size() < c.paddedLength)
            numeral.insert(0, c.paddedLength - numeral.size(), c.charset[0]);
        // Digits are removed first, last, first and so on, so the front loses the larger half of
        // an odd excess. For "01" the number 0x35CA has 14 digits, 5 too many: (5 + 1) / 2 = 3 go
        // in front and 2 behind.
        const std::size_t front = (numeral.size() - static_cast<std::size_t>(c.length) + 1) / 2;
        EXPECT_EQ(password, numeral.substr(front, static_cast<std::size_t>(c.length))) << c.length;
    }
}

TEST(GeneratePasswordByLength, CutsFirstLastFirstInTurn)
{
    // 0xB5CA = 1011010111001010 is cut to 9 digits by removing the first,
    // last, first, last, first, last and first digit.
    TFakeSource source{{0xCA, 0xB5}};
    std::string password;
    // Seven digits too many: four go in front (1011) and three behind (010).
    ASSERT_TRUE(GeneratePasswordByLength("01", 9, password, source.Get()));
    EXPECT_EQ(password, "010111001");

    // A number of zero is padding throughout, and digit 0 stands for A. The password still holds
    // the nine digits from above, so this also shows that old text is replaced, not added to.
    TFakeSource zero{{0x00}};
    ASSERT_TRUE(GeneratePasswordByLength(DefaultCharset(), 12, password, zero.Get()));
    EXPECT_EQ(password, "AAAAAAAAAAAA");
}

TEST(RandomDataToPassword, DigitsStandForTheCharactersOfTheDefaultSet)
{
    const std::string charset = DefaultCharset();
    // A digit is an index into the set, and the most significant one is written first: 95 = 1 x 95
    // + 0 gives "BA". Zero gives one character, not an empty text.
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "a"}, {52, "0"}, {62, "@"}, {94, " "}, {95, "BA"},
    };
    for (const auto& [digit, text] : cases) {
        TLargeNumber number{};
        number[0] = digit;
        std::string password;
        RandomDataToPassword(charset, number, password);
        EXPECT_EQ(password, text) << int(digit);
    }
}

TEST(GeneratePassword, StaysWithinTheLimitsWhateverItIsGiven)
{
    const std::string charset = DefaultCharset();
    // Strength: 0 and below become 1 bit (one byte drawn), above 8192 becomes 8192.
    const std::pair<int, int> strengths[] = {{0, 8}, {-5, 8}, {1, 8}, {8192, 8192}, {8193, 8192}, {100000, 8192}};
    for (const auto& [bits, request] : strengths) {
        TFakeSource source{{0xFF}};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByStrength(charset, bits, password, source.Get()));
        EXPECT_EQ(source.requests, std::vector<int>{request}) << bits;
        EXPECT_FALSE(password.empty());
    }
    // Length: into 1..MaxPasswordLength.
    const std::pair<int, std::size_t> lengths[] = {{0, 1}, {-3, 1}, {1246, 1246}, {1247, 1246}, {99999, 1246}};
    // The upper limit is 8192 / 6.57 = 1246.9, rounded down, so the longest password still fits
    // one request.
    for (const auto& [length, expected] : lengths) {
        TFakeSource source{{0xFF}};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByLength(charset, length, password, source.Get()));
        EXPECT_EQ(password.size(), expected) << length;
        EXPECT_LE(source.requests.at(0), MaxStrengthBits);
    }
}

// Each set size is tried because the bits of the longest password are rounded up to whole bytes,
// and that rounding must not lift the request above the maximum for any of them.
TEST(GeneratePassword, TheLongestPasswordOfEverySetFitsTheLargestRequest)
{
    for (std::size_t n = 2; n <= MaxCharsetSize; ++n) {
        // The length and the request depend on the number of characters alone, so n equal ones
        // will do.
        const std::string charset(n, 'x');
        TFakeSource source{{0xFF}};
        std::string password;
        ASSERT_TRUE(GeneratePasswordByLength(charset, MaxPasswordLength(charset), password, source.Get()));
        ASSERT_LE(source.requests.at(0), MaxStrengthBits) << n;
        ASSERT_EQ(password.size(), static_cast<std::size_t>(MaxPasswordLength(charset))) << n;
    }
}

TEST(ClampTarget, BringsTheTargetIntoRange)
{
    const std::string charset = DefaultCharset();
    struct Case {
        bool byLength;
        int value;
        int expected;
    };
    // By strength the target counts bits, up to 8192; by length it counts characters, and the
    // upper end of 1246 comes from the size of the set.
    const Case cases[] = {
        {false, -1, 1}, {false, 0, 1},     {false, 128, 128}, {false, 8192, 8192}, {false, 8193, 8192},
        {true, -1, 1},  {true, 0, 1},      {true, 10, 10},    {true, 1246, 1246},  {true, 1300, 1246},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampTarget(charset, c.byLength, c.value), c.expected) << c.byLength << " " << c.value;
    // An empty set has no bits per character to work out a longest password from; the lowest
    // target, 1, is expected.
    EXPECT_EQ(ClampTarget("", true, 50), 1);
}

TEST(GeneratePassword, RefusesUnusableSetsWithoutDrawing)
{
    // An empty set, a set of one, whose character carries no information, and a set one above the
    // largest size accepted, 255.
    for (const std::size_t n : {0u, 1u, 256u}) {
        const std::string charset(n, 'x');
        TFakeSource source{{0xFF}};
        // Old text must be gone after a refusal, so that no caller takes it for a new password.
        std::string password = "old";
        EXPECT_FALSE(GeneratePasswordByStrength(charset, 128, password, source.Get()));
        EXPECT_FALSE(GeneratePasswordByLength(charset, 10, password, source.Get()));
        // A refused set gives the same outcome as a source without data, although the source is
        // not asked here.
        EXPECT_EQ(GenerateValidPassword({}, charset, false, 128, source.Get(), {}, password),
                  TGenerateOutcome::NoRandomData);
        EXPECT_EQ(password, "");
        EXPECT_TRUE(source.requests.empty()) << n;
    }
    TFakeSource source{{0xFF}};
    std::string password;
    EXPECT_EQ(GenerateValidPassword({}, std::string(255, 'x'), false, 128, source.Get(), {}, password),
              TGenerateOutcome::Valid);
}

TEST(GeneratePassword, BytesOutsideAsciiAreDigitsLikeAnyOther)
{
    // The length is given because the set begins with a zero byte, at which a C string would end.
    const std::string charset("\0\x80\xFF", 3);
    TFakeSource source{{8}}; // 8 = 022 in base 3
    std::string password;
    // Three characters out of three carry 4.75 bits, so a single byte is drawn.
    ASSERT_TRUE(GeneratePasswordByLength(charset, 3, password, source.Get()));
    EXPECT_EQ(password, std::string("\0\xFF\xFF", 3));
}

TEST(GenerationMessages, UseLfCrBreaks)
{
    // Each break is LF and then CR, the reverse of the Windows order; an edit that turns them
    // round fails here.
    EXPECT_EQ(MsgPasswordNotValidTryAgain,
              "The password generated is not valid\n\raccording to the options you have selected.\n\r\n\rTry again?");
    EXPECT_EQ(MsgTenAttemptsTryAgain,
              "After 10 attempts to generate a valid password according to the options selected, no valid password "
              "has been generated.\n\r\n\rYou may wish to revise your options to remove one or more constraints when "
              "checking if a password generated is valid\n\r\n\rDo you wish to try another 10 times to genreate a "
              "valid password?");
}

namespace {

// The set " x" under the rule against a leading space: a source of zeros
// makes an invalid password of spaces, a source of 0xFF a valid one of x's.
struct TScript {
    std::uint8_t source;          // rngMouseMovement or rngCryptoAPI
    std::string_view passwords;   // per draw: 'v' valid, 'i' invalid, 'n' no data; the last repeats
    std::string_view tryAgain;    // answers in turn: 'y' or 'n'; the last repeats
    std::string_view tryTenMore;
    TGenerateOutcome outcome;
    // The three expected counts are compared with the indexes that Next() has advanced.
    int draws;
    int tryAgainAsked;
    int tryTenMoreAsked;
};

// Reads one step of a script and counts the call. The index goes on rising past the end while the
// last letter repeats, so "i" means invalid for ever and the index ends as the number of calls.
// The script must not be empty, or size() - 1 would wrap.
char Next(std::string_view script, int& index)
{
    const char c = script[std::min<std::size_t>(static_cast<std::size_t>(index), script.size() - 1)];
    ++index;
    return c;
}

} // namespace

TEST(GenerateValidPassword, AsksTheQuestionsOfTheRetryRule)
{
    const TGenerateOutcome V = TGenerateOutcome::Valid;
    const TGenerateOutcome I = TGenerateOutcome::Invalid;
    const TGenerateOutcome N = TGenerateOutcome::NoRandomData;
    // With the mouse source tryAgain is asked after each invalid password, and after every tenth
    // tryTenMore follows it. So a no to the tenth tryAgain ends the run before tryTenMore (10 and
    // 0), while a yes leads on to it (10 and 1). A yes to tryTenMore opens another ten draws, so
    // "yn" stops at 20. The other source asks tryTenMore alone.
    const TScript scripts[] = {
        // Operating-system source: silent until the tenth invalid password.
        {rngCryptoAPI, "v", "y", "y", V, 1, 0, 0},
        {rngCryptoAPI, "iiiv", "y", "y", V, 4, 0, 0},
        {rngCryptoAPI, "i", "y", "n", I, 10, 0, 1},
        {rngCryptoAPI, "i", "y", "yn", I, 20, 0, 2},
        {rngCryptoAPI, "iiiiiiiiiiiiv", "y", "y", V, 13, 0, 1},
        {rngCryptoAPI, "n", "y", "y", N, 1, 0, 0},
        {rngCryptoAPI, "iiin", "y", "y", N, 4, 0, 0},
        // Mouse source: asked after every invalid password.
        {rngMouseMovement, "v", "y", "y", V, 1, 0, 0},
        {rngMouseMovement, "i", "n", "y", I, 1, 1, 0},
        {rngMouseMovement, "iiv", "y", "y", V, 3, 2, 0},
        {rngMouseMovement, "i", "y", "n", I, 10, 10, 1},
        {rngMouseMovement, "i", "yyyyyyyyyn", "y", I, 10, 10, 0},
        {rngMouseMovement, "i", "y", "yn", I, 20, 20, 2},
        {rngMouseMovement, "iin", "y", "y", N, 3, 2, 0},
    };
    for (const TScript& s : scripts) {
        TKorimboSettings settings;
        settings.UseRNG = s.source;
        settings.NoStartEndInSpace = true;

        int draw = 0;
        const TGetRandomData source = [&](int bits, TLargeNumber& buffer) {
            // Six characters out of two need 6 bits, so one byte is drawn: 0xFF becomes eight x's,
            // cut to six, and 0x00 becomes six spaces.
            const char kind = Next(s.passwords, draw);
            for (int i = 0; i < bits / 8; ++i)
                buffer[static_cast<std::size_t>(i)] = kind == 'v' ? 0xFF : 0x00;
            // A draw of kind 'n' has zeros in the buffer but reports failure, so spaces in the
            // password would show that its bytes were used all the same.
            return kind != 'n';
        };
        int tryAgain = 0;
        int tryTenMore = 0;
        // Must end equal to the draws when the run ends Invalid and one lower otherwise, since a
        // valid draw, or one without data, is not reported as rejected.
        int rejected = 0;
        std::string notice;
        // Filled by position: the question after one invalid password, the question after ten,
        // then the callback that is told of each rejected attempt.
        const TGenerationQuestions questions{
            [&] { return Next(s.tryAgain, tryAgain) == 'y'; },
            [&] { return Next(s.tryTenMore, tryTenMore) == 'y'; },
            [&](std::string_view attempt) {
                ++rejected;
                notice = BrokenRuleNotice(BuildValidityTable(settings), attempt);
            },
        };

        // Must not survive the call: it gives way to the last attempt, valid or not, and to an
        // empty text when the source had no data.
        std::string password = "previous";
        const TGenerateOutcome outcome = GenerateValidPassword(settings, " x", true, 6, source, questions, password);
        const std::string what = std::string(s.passwords) + " / " + std::string(s.tryAgain) + " / "
                                 + std::string(s.tryTenMore) + " source " + std::to_string(s.source);
        EXPECT_EQ(outcome, s.outcome) << what;
        EXPECT_EQ(draw, s.draws) << what;
        EXPECT_EQ(tryAgain, s.tryAgainAsked) << what;
        EXPECT_EQ(tryTenMore, s.tryTenMoreAsked) << what;
        // Each invalid attempt is told before any question about it.
        EXPECT_EQ(rejected, s.draws - (s.outcome == I ? 0 : 1)) << what;
        if (rejected > 0) {
            EXPECT_EQ(notice, "The last password broke a rule: it must not start or end with a space.") << what;
        }
        const std::string_view expected = s.outcome == V ? "xxxxxx" : s.outcome == I ? "      " : "";
        EXPECT_EQ(password, expected) << what;
    }
}

TEST(GenerateValidPassword, ClampsTheTargetAndTreatsMissingQuestionsAsNo)
{
    TKorimboSettings settings; // the mouse source, no rules
    TFakeSource source{{0xFF}};
    std::string password;
    // Two characters carry one bit each, so 9000 comes down to 8192 characters, which use up the
    // largest request.
    EXPECT_EQ(GenerateValidPassword(settings, "01", true, 9000, source.Get(), {}, password), TGenerateOutcome::Valid);
    EXPECT_EQ(password.size(), 8192u);

    settings.NoStartEndInSpace = true;
    TFakeSource zeros{{0x00}};
    // A strength of 0 becomes 1 bit, drawn as one byte. Zeros make a single space, which breaks
    // the rule, and the absent question counts as a no: one draw is made, and the rejected
    // password is still handed out.
    EXPECT_EQ(GenerateValidPassword(settings, " x", false, 0, zeros.Get(), {}, password), TGenerateOutcome::Invalid);
    EXPECT_EQ(zeros.requests, std::vector<int>{8});
    EXPECT_EQ(password, " ");
}

TEST(GenerationFigures, TheLengthFoundOnceIsTheShortestThatReachesTheBits)
{
    // The padding length worked out once must be the one that adding
    // characters until the entropy reaches the bits would find, for every
    // set size and strength.
    for (std::size_t n = 2; n <= 255; ++n) {
        const std::string charset(n, 'x');
        const double perChar = BitsPerChar(charset);
        for (int bits = 1; bits <= MaxStrengthBits; ++bits) {
            const TGenerationFigures figures = GenerationFigures(charset, false, bits);
            // Adding 7 before the whole-number division rounds up to full bytes: 8 stays 8, and 9
            // becomes 16.
            ASSERT_EQ(figures.RequestBits, (bits + 7) / 8 * 8);
            ASSERT_GE(static_cast<double>(figures.MinLength) * perChar, bits) << n << " " << bits;
            // One character fewer must fall short, or the padding would be longer than needed. For
            // 1 bit MinLength is 1, and this compares 0 with 1.
            ASSERT_LT(static_cast<double>(figures.MinLength - 1) * perChar, bits) << n << " " << bits;
        }
    }
}

TEST(GenerateValidPassword, APreparedSetupGivesTheSamePasswords)
{
    // A batch prepares once; each password must be what the one-off call gives.
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.UseRNG = rngCryptoAPI;
    const std::string charset = DefaultCharset();
    for (const bool byLength : {false, true}) {
        const int target = byLength ? 20 : 100;
        const TGenerationSetup setup = PrepareGeneration(settings, charset, byLength, target);
        // The whole state of the generator is this one number, which wraps at 32 bits, so saving
        // it and putting it back replays the same bytes.
        std::uint32_t state = 1;
        const TGetRandomData source = [&](int bits, TLargeNumber& buffer) {
            // Every byte steps the generator and takes bits 16 to 23, because the lowest bits of
            // such a generator repeat after a few steps. From state 1 the first byte is 198.
            for (int i = 0; i < bits / 8; ++i)
                buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
            return true;
        };
        for (int i = 0; i < 50; ++i) {
            const std::uint32_t before = state;
            std::string prepared;
            std::string oneOff;
            EXPECT_EQ(GenerateValidPassword(charset, setup, source, {}, prepared), TGenerateOutcome::Valid);
            // Winds the source back, so the second call sees the same bytes, those of any further
            // draws included.
            state = before;
            EXPECT_EQ(GenerateValidPassword(settings, charset, byLength, target, source, {}, oneOff),
                      TGenerateOutcome::Valid);
            EXPECT_EQ(prepared, oneOff);
        }
    }
}

TEST(GenerateValidPassword, GivingUpOnADrawEarlyKeepsEveryPassword)
{
    // Without a Rejected callback a draw whose beginning already breaks a
    // rule is given up on before its conversion ends; with one every draw
    // is converted whole. Both must hand out the same passwords from the
    // same draws, by length (cut at both ends) and by strength (padded),
    // over numbers long enough to be split many times. With one of a
    // character in a row over digits, one valid password in ten would be
    // lost if the first character cut off, or the padding, were misplaced.
    struct Case {
        const char* what;
        bool numbersOnly;
        bool space;
        // The longest run of one character allowed; 1 forbids two equal neighbours.
        int maxConsecutive;
        bool byLength;
        // Characters when byLength is set, otherwise bits.
        int target;
        int passwords;
    };
    // In the first case 40 digits carry 132.9 bits, so 133, drawn as 136, and the number is padded
    // to 41 digits before the first is cut off. A digit that equals its neighbour only across that
    // cut breaks no rule.
    const Case cases[] = {
        {"digits, one in a row, 40 characters", true, false, 1, true, 40, 200},
        {"digits, one in a row, 136 bits", true, false, 1, false, 136, 200},
        {"digits, two in a row, 300 characters", true, false, 2, true, 300, 20},
        {"digits, two in a row, 1000 bits", true, false, 2, false, 1000, 20},
        {"every set, one in a row, 400 characters", false, false, 1, true, 400, 20},
        {"with the space, not first or last, 2048 bits", false, true, 3, false, 2048, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKorimboSettings settings = SettingsFromMissingFile();
        settings.UseRNG = rngCryptoAPI;
        if (c.numbersOnly)
            settings.UseUppercase = settings.UseLowercase = settings.UsePunctuation = false;
        settings.UseSpace = c.space;
        settings.NoStartEndInSpace = c.space;
        settings.MaximumConsecutive = c.maxConsecutive;
        std::string charset;
        BuildCharset(settings, charset);
        const TGenerationSetup setup = PrepareGeneration(settings, charset, c.byLength, c.target);
        // Guards the case itself: with another limit in the setup, the passwords below would be
        // tested under a rule other than the one c.what names.
        ASSERT_EQ(setup.Validity.MaxConsecutive, c.maxConsecutive);

        std::uint32_t state = 1;
        int draws = 0;
        const TGetRandomData source = [&](int bits, TLargeNumber& buffer) {
            ++draws;
            for (int i = 0; i < bits / 8; ++i)
                buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
            return true;
        };
        TGenerationQuestions early;
        // Forty digits without equal neighbours come up about once in 61 draws (0.9^39 = 0.016),
        // so the run needs leave to go on past each ten attempts.
        early.TryTenMore = [] { return true; };
        // Copied before Rejected is set, so the two sets of questions differ in that callback
        // alone.
        TGenerationQuestions whole = early;
        int rejected = 0;
        whole.Rejected = [&rejected](std::string_view) { ++rejected; };

        for (int i = 0; i < c.passwords; ++i) {
            const std::uint32_t before = state;
            draws = 0;
            std::string fast;
            ASSERT_EQ(GenerateValidPassword(charset, setup, source, early, fast), TGenerateOutcome::Valid);
            // Kept aside, because the second run starts the shared counter again.
            const int fastDraws = draws;
            state = before;
            draws = 0;
            rejected = 0;
            std::string slow;
            ASSERT_EQ(GenerateValidPassword(charset, setup, source, whole, slow), TGenerateOutcome::Valid);
            EXPECT_EQ(fast, slow);
            // Equal counts show that only invalid draws were given up on: a valid one dropped by
            // mistake would cost the fast run further draws.
            EXPECT_EQ(fastDraws, draws);
            EXPECT_EQ(rejected, draws - 1);
        }
    }
}
