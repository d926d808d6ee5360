#pragma once

#include "WipeString.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

/// An unsigned number of any size, 32 bits a limb, least significant first,
/// wiped when it goes: the numbers it holds are random draws or the rolls of
/// dice. Passphrases divide draws of up to MaxStrengthBits bits by word-list
/// sizes that do not fit a byte; dice multiply rolls into a number of that
/// size.
class TBigNumber {
public:
    TBigNumber() = default;
    TBigNumber(const TBigNumber&) = delete;
    TBigNumber& operator=(const TBigNumber&) = delete;
    ~TBigNumber() { Wipe(); }

    /// The number whose little-endian bytes are `bytes`.
    static void FromBytes(const std::uint8_t* bytes, std::size_t count, TBigNumber& number)
    {
        number.Wipe();
        number.FLimbs.assign((count + 3) / 4, 0);
        for (std::size_t i = 0; i < count; ++i)
            number.FLimbs[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
        number.Trim();
    }

    static void PowerOfTwo(int exponent, TBigNumber& number)
    {
        number.Wipe();
        const auto e = static_cast<std::size_t>(exponent);
        number.FLimbs.assign(e / 32 + 1, 0);
        number.FLimbs.back() = std::uint32_t(1) << (e % 32);
    }

    /// Room for a number of `bits` bits, made at once: a vector that grows
    /// leaves its old storage, with the number in it, behind unwiped.
    void Reserve(int bits) { FLimbs.reserve(static_cast<std::size_t>(bits) / 32 + 2); }

    void CopyFrom(const TBigNumber& other)
    {
        Wipe();
        FLimbs.assign(other.FLimbs.begin(), other.FLimbs.end());
    }

    void SetZero() { Wipe(); }
    void SetOne()
    {
        Wipe();
        FLimbs.push_back(1);
    }

    /// The number becomes its quotient by `divisor`; the remainder is returned.
    std::uint32_t DivideBy(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = FLimbs.size(); i-- > 0;) {
            const std::uint64_t current = remainder << 32 | FLimbs[i];
            FLimbs[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    /// The number becomes number x factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : FLimbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    void MultiplyBy(std::uint32_t factor) { MultiplyAdd(factor, 0); }

    /// log2 rounded up: the bits a draw needs to take this many values.
    int CeilLog2() const
    {
        if (FLimbs.empty())
            return 0;
        const int bits = BitWidth();
        const bool powerOfTwo = std::has_single_bit(FLimbs.back())
            && std::all_of(FLimbs.begin(), FLimbs.end() - 1, [](std::uint32_t limb) { return limb == 0; });
        return powerOfTwo ? bits - 1 : bits;
    }

    /// The number of binary digits, 0 for zero: 2^(BitWidth - 1) <= number.
    int BitWidth() const
    {
        if (FLimbs.empty())
            return 0;
        return static_cast<int>(32 * (FLimbs.size() - 1)) + std::bit_width(FLimbs.back());
    }

    bool IsLessThan(const TBigNumber& other) const
    {
        if (FLimbs.size() != other.FLimbs.size())
            return FLimbs.size() < other.FLimbs.size();
        return std::lexicographical_compare(FLimbs.rbegin(), FLimbs.rend(), other.FLimbs.rbegin(), other.FLimbs.rend());
    }

    /// Whether number div 2^bits is less than other div 2^bits.
    bool IsLessAbove(int bits, const TBigNumber& other) const
    {
        const auto limbs = static_cast<std::size_t>(bits / 32);
        const int shift = bits % 32;
        const auto high = [&](const std::vector<std::uint32_t>& number, std::size_t i) -> std::uint64_t {
            // Limb i of the number shifted down by `bits`.
            const std::size_t at = i + limbs;
            const std::uint64_t low = at < number.size() ? number[at] : 0;
            const std::uint64_t next = at + 1 < number.size() ? number[at + 1] : 0;
            return ((next << 32 | low) >> shift) & 0xFFFFFFFFu;
        };
        const std::size_t size = std::max(FLimbs.size(), other.FLimbs.size());
        for (std::size_t i = size; i-- > 0;) {
            const std::uint64_t mine = high(FLimbs, i);
            const std::uint64_t theirs = high(other.FLimbs, i);
            if (mine != theirs)
                return mine < theirs;
        }
        return false;
    }

    /// The number becomes number mod 2^bits.
    void KeepLowBits(int bits)
    {
        const auto limbs = static_cast<std::size_t>(bits / 32);
        const int shift = bits % 32;
        if (FLimbs.size() <= limbs)
            return;
        if (shift == 0) {
            WipeBytes(FLimbs.data() + limbs, (FLimbs.size() - limbs) * sizeof(std::uint32_t));
            FLimbs.resize(limbs);
        } else {
            FLimbs[limbs] &= (std::uint32_t(1) << shift) - 1;
            WipeBytes(FLimbs.data() + limbs + 1, (FLimbs.size() - limbs - 1) * sizeof(std::uint32_t));
            FLimbs.resize(limbs + 1);
        }
        Trim();
    }

    /// Writes the low `count` bytes, least significant first.
    void ToBytes(std::uint8_t* bytes, std::size_t count) const
    {
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = i / 4 < FLimbs.size() ? static_cast<std::uint8_t>(FLimbs[i / 4] >> (8 * (i % 4))) : 0;
    }

private:
    void Trim()
    {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    // Keeps the storage, so that a reserved number stays where it is.
    void Wipe()
    {
        // Capacity, not size: the limbs a trim or a resize left behind.
        FLimbs.resize(FLimbs.capacity());
        WipeBytes(FLimbs.data(), FLimbs.size() * sizeof(std::uint32_t));
        FLimbs.clear();
    }

    std::vector<std::uint32_t> FLimbs;
};
