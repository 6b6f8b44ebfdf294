// SPDX-License-Identifier: AGPL-3.0-or-later
// Scrambling of the stored builder tool. Encode reads a plain stream and
// writes it 32 bytes longer (a header first); Decode reads that form back and
// writes the plain stream; Decode(Encode(x)) == x for every x. Both work in
// chunks of 32768 bytes through an IIOCallback.
//
// Neither interface is reference counted; callers own the objects. Nothing
// here throws.
#pragma once

#include <cstdint>

class IIOCallback
{
  public:
    // Places at most maximum bytes into buffer; 0 only at the end of the source.
    virtual std::uint32_t Read(void* buffer, std::uint32_t maximum) = 0;
    // Appends count bytes to the sink; returns 0.
    virtual std::int32_t Write(const void* buffer, std::uint32_t count) = 0;

  protected:
    ~IIOCallback() = default;
};

class IDistorter
{
  public:
    virtual std::int32_t Encode(IIOCallback& stream) = 0;
    virtual std::int32_t Decode(IIOCallback& stream) = 0;

  protected:
    ~IDistorter() = default;
};

// A keystream from SHA-256 in counter mode over fixed seed material; holds no
// state between calls.
class CSHA32Distorter final : public IDistorter
{
  public:
    static constexpr std::uint32_t HeaderSize = 32;
    static constexpr std::uint32_t ChunkSize = 0x8000;

    std::int32_t Encode(IIOCallback& stream) override;
    std::int32_t Decode(IIOCallback& stream) override;
};
