#pragma once

#include "description/IByteStream.h"

#include <cstddef>

// A 128-bit CAST-256 key; its bytes in storage order are the cipher's key bytes.
struct CipherKey
{
    static constexpr std::size_t kSize = 16;
    unsigned char bytes[kSize];
};

// Key of the enciphered description resources (the build setting UNDULO_DESCRIPTION_KEY).
extern const CipherKey kDescriptionKey;
// Key taken by initCipherKey when it is given none (the build setting UNDULO_DEFAULT_CIPHER_KEY).
extern const CipherKey kDefaultCipherKey;

// Fills key from the 16 bytes at source, or from kDefaultCipherKey when source is null.
void initCipherKey(CipherKey& key, const unsigned char* source);

// Deciphers input block by block (CAST-256, ECB) into output. A short last block is filled with
// zero bytes and deciphered whole, so the output is 16 * ceil(input size / 16) bytes.
void decipherStream(const CipherKey& key, IByteStream& input, IByteStream& output);

// The matching build step: pads input with NUL bytes to whole blocks and enciphers each block.
void encipherStream(const CipherKey& key, IByteStream& input, IByteStream& output);
