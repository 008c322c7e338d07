/*
 * Implements the CAST-256 block cipher with a key schedule computed once in the constructor and
 * only read afterwards. Encryption runs six forward and six inverse quad-rounds over four
 * big-endian words; decryption runs the same two kinds of round with the schedule taken backwards.
 * Blocks are changed in place and independently of each other, with no chaining. That independence
 * lets the bulk path split its work between a vector routine, groups of eight scalar lanes and
 * single blocks, all of which must give the same bytes.
 */
#include "description/CCast256.h"

#include "description/Cast256Sboxes.h"
#include "platform/ProcessorVectorLevel.h"

#include <algorithm>

namespace
{

// Zero is handled apart because the right shift would then be by 32, which is undefined for a
// 32-bit value.
std::uint32_t rotateLeft(std::uint32_t value, unsigned amount)
{
    amount &= 31u;
    return amount == 0 ? value : (value << amount) | (value >> (32u - amount));
}

// The three round functions differ in how they mix mask and data and in the order of the
// operations joining the four table values. All arithmetic wraps modulo 2^32, and the parentheses
// matter because XOR does not associate with addition or subtraction.
std::uint32_t f1(std::uint32_t data, std::uint32_t rotation, std::uint32_t mask)
{
    const std::uint32_t i = rotateLeft(mask + data, rotation);
    return ((kCast256Sboxes[0][i >> 24] ^ kCast256Sboxes[1][(i >> 16) & 0xFF]) -
            kCast256Sboxes[2][(i >> 8) & 0xFF]) +
           kCast256Sboxes[3][i & 0xFF];
}

std::uint32_t f2(std::uint32_t data, std::uint32_t rotation, std::uint32_t mask)
{
    const std::uint32_t i = rotateLeft(mask ^ data, rotation);
    return ((kCast256Sboxes[0][i >> 24] - kCast256Sboxes[1][(i >> 16) & 0xFF]) +
            kCast256Sboxes[2][(i >> 8) & 0xFF]) ^
           kCast256Sboxes[3][i & 0xFF];
}

std::uint32_t f3(std::uint32_t data, std::uint32_t rotation, std::uint32_t mask)
{
    const std::uint32_t i = rotateLeft(mask - data, rotation);
    return ((kCast256Sboxes[0][i >> 24] + kCast256Sboxes[1][(i >> 16) & 0xFF]) ^
            kCast256Sboxes[2][(i >> 8) & 0xFF]) -
           kCast256Sboxes[3][i & 0xFF];
}

// Reads the most significant byte first whatever the processor's byte order: 01 02 03 04 gives
// 0x01020304.
std::uint32_t loadWord(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

void storeWord(unsigned char* bytes, std::uint32_t word)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

} // namespace

CCast256::CCast256(const unsigned char* key, std::size_t keySize)
{
    // A key shorter than 32 bytes is filled up with zeros at its end, and bytes beyond the 32nd
    // are ignored.
    unsigned char fullKey[32] = {};
    std::copy_n(key, std::min<std::size_t>(keySize, sizeof fullKey), fullKey);
    std::uint32_t k[8]; // a .. h
    for (int j = 0; j < 8; ++j)
        k[j] = loadWord(fullKey + 4 * j);

    std::uint32_t cm = 0x5A827999u;
    std::uint32_t cr = 19;
    std::uint32_t tm[8];
    std::uint32_t tr[8];
    // cm and cr live outside the lambda and carry on from call to call, so each octave gets fresh
    // constants. The rotations start 19, 4, 21, 6, as (19 + 17) & 31 is 4.
    auto octave = [&]()
    {
        for (int j = 0; j < 8; ++j)
        {
            tm[j] = cm;
            cm += 0x6ED9EBA1u;
            tr[j] = cr;
            cr = (cr + 17) & 31u;
        }
        // Each line reads the word the line before has just changed, and the last one closes the
        // ring from k[0] to k[7], so the order is fixed.
        k[6] ^= f1(k[7], tr[0], tm[0]);
        k[5] ^= f2(k[6], tr[1], tm[1]);
        k[4] ^= f3(k[5], tr[2], tm[2]);
        k[3] ^= f1(k[4], tr[3], tm[3]);
        k[2] ^= f2(k[3], tr[4], tm[4]);
        k[1] ^= f3(k[2], tr[5], tm[5]);
        k[0] ^= f1(k[1], tr[6], tm[6]);
        k[7] ^= f2(k[0], tr[7], tm[7]);
    };
    for (int i = 0; i < 12; ++i)
    {
        // Two octaves pass before each set of round keys is taken, 24 in all. The even words give
        // the rotations, cut to five bits, and the odd words give the masks, from k[7] downwards.
        octave();
        octave();
        m_schedule.rotations[i][0] = static_cast<std::uint8_t>(k[0] & 31u);
        m_schedule.rotations[i][1] = static_cast<std::uint8_t>(k[2] & 31u);
        m_schedule.rotations[i][2] = static_cast<std::uint8_t>(k[4] & 31u);
        m_schedule.rotations[i][3] = static_cast<std::uint8_t>(k[6] & 31u);
        m_schedule.masks[i][0] = k[7];
        m_schedule.masks[i][1] = k[5];
        m_schedule.masks[i][2] = k[3];
        m_schedule.masks[i][3] = k[1];
    }
}

namespace
{

// Below this many blocks after the last whole group of 64, the scalar lanes are faster than a
// group filled up with zeros.
constexpr std::size_t kFewestPadded = 8;

struct Block
{
    std::uint32_t a, b, c, d;
};

void quadRound(Block& x, const std::uint8_t* kr, const std::uint32_t* km)
{
    x.c ^= f1(x.d, kr[0], km[0]);
    x.b ^= f2(x.c, kr[1], km[1]);
    x.a ^= f3(x.b, kr[2], km[2]);
    x.d ^= f1(x.a, kr[3], km[3]);
}

// Undoes quadRound by repeating its XORs in reverse order. The step on d comes first because a
// still holds the value that went into it; each later step likewise finds its input word restored.
void inverseQuadRound(Block& x, const std::uint8_t* kr, const std::uint32_t* km)
{
    x.d ^= f1(x.a, kr[3], km[3]);
    x.a ^= f3(x.b, kr[2], km[2]);
    x.b ^= f2(x.c, kr[1], km[1]);
    x.c ^= f1(x.d, kr[0], km[0]);
}

Block load(const unsigned char* bytes)
{
    return {loadWord(bytes), loadWord(bytes + 4), loadWord(bytes + 8), loadWord(bytes + 12)};
}

void store(unsigned char* bytes, const Block& x)
{
    storeWord(bytes, x.a);
    storeWord(bytes + 4, x.b);
    storeWord(bytes + 8, x.c);
    storeWord(bytes + 12, x.d);
}

} // namespace

void CCast256::encryptBlock(unsigned char block[kBlockSize]) const
{
    Block x = load(block);
    for (int i = 0; i < 6; ++i)
        quadRound(x, m_schedule.rotations[i], m_schedule.masks[i]);
    for (int i = 6; i < 12; ++i)
        inverseQuadRound(x, m_schedule.rotations[i], m_schedule.masks[i]);
    store(block, x);
}

// Starts with the last round keys: quadRound with keys 11 to 6 cancels the inverse rounds that
// ended encryption, then inverseQuadRound with keys 5 to 0 cancels the forward ones.
void CCast256::decryptBlock(unsigned char block[kBlockSize]) const
{
    Block x = load(block);
    for (int i = 11; i >= 6; --i)
        quadRound(x, m_schedule.rotations[i], m_schedule.masks[i]);
    for (int i = 5; i >= 0; --i)
        inverseQuadRound(x, m_schedule.rotations[i], m_schedule.masks[i]);
    store(block, x);
}

void CCast256::decryptBlocks(unsigned char* blocks, std::size_t count) const
{
    std::size_t done = 0;
#ifdef UNDULO_VECTOR_VARIANTS
    if (avx512BytePermutesUsable())
        done = decryptGroupsAvx512Bytes(m_schedule, blocks, count, kFewestPadded);
#endif
    // done counts blocks already deciphered from the front and must not exceed count, or the
    // unsigned subtraction would wrap. With 70 blocks and 64 done, the scalar lanes take the last
    // 6.
    decryptScalarLanes(blocks + done * kBlockSize, count - done);
}

void CCast256::decryptScalarLanes(unsigned char* blocks, std::size_t count) const
{
    // Each step of a round runs on every lane before the next step.
    constexpr std::size_t kLanes = 8;
    std::size_t done = 0;
    for (; done + kLanes <= count; done += kLanes)
    {
        unsigned char* group = blocks + done * kBlockSize;
        Block x[kLanes];
        for (std::size_t l = 0; l < kLanes; ++l)
            x[l] = load(group + l * kBlockSize);
        // These two loops are decryptBlock's rounds spread over eight blocks, so a change to the
        // round order or keys there has to be made here too.
        for (int i = 11; i >= 6; --i)
        {
            const std::uint8_t* kr = m_schedule.rotations[i];
            const std::uint32_t* km = m_schedule.masks[i];
            for (Block& b : x)
                b.c ^= f1(b.d, kr[0], km[0]);
            for (Block& b : x)
                b.b ^= f2(b.c, kr[1], km[1]);
            for (Block& b : x)
                b.a ^= f3(b.b, kr[2], km[2]);
            for (Block& b : x)
                b.d ^= f1(b.a, kr[3], km[3]);
        }
        for (int i = 5; i >= 0; --i)
        {
            const std::uint8_t* kr = m_schedule.rotations[i];
            const std::uint32_t* km = m_schedule.masks[i];
            for (Block& b : x)
                b.d ^= f1(b.a, kr[3], km[3]);
            for (Block& b : x)
                b.a ^= f3(b.b, kr[2], km[2]);
            for (Block& b : x)
                b.b ^= f2(b.c, kr[1], km[1]);
            for (Block& b : x)
                b.c ^= f1(b.d, kr[0], km[0]);
        }
        for (std::size_t l = 0; l < kLanes; ++l)
            store(group + l * kBlockSize, x[l]);
    }
    // The fewer than eight blocks left over go one at a time: of 20 blocks, 16 run in lanes and 4
    // here.
    for (; done < count; ++done)
        decryptBlock(blocks + done * kBlockSize);
}
