// SPDX-License-Identifier: AGPL-3.0-or-later
// The small COM-like vocabulary of the engine boundary: interface ids, 32-bit
// status codes and a reference-counted base. No platform headers.
#pragma once

#include <cstdint>
#include <cstring>

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

constexpr bool Succeeded(HRESULT status)
{
    return status >= 0;
}

// A 16-byte interface id in the standard GUID layout.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

using IID = GUID;

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Reference counts are plain integers: engine objects never leave the thread
// that made them.
class IUnknown
{
  public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};
