/*
 * Keeps GUID-keyed integers and GUIDs in a small locked list and puts COM interfaces on top of it.
 * Attributes does the work; AttributeObject only forwards each interface call to the store it
 * owns, so attribute objects and media types behave alike and share no data with one another.
 */
#pragma once
// Inside the Media Foundation stand-in: the attribute store behind media
// types and attribute objects.

#include <mutex>
#include <vector>

#include "platform/mediafoundation/mfapi.h"

namespace mf {

class Attributes {
 public:
  HRESULT GetUINT32(REFGUID key, UINT32* value);
  HRESULT GetUINT64(REFGUID key, UINT64* value);
  HRESULT GetGUID(REFGUID key, GUID* value);
  HRESULT SetUINT32(REFGUID key, UINT32 value);
  HRESULT SetUINT64(REFGUID key, UINT64 value);
  HRESULT SetGUID(REFGUID key, REFGUID value);

 private:
  enum class Kind { kUint32, kUint64, kGuid };
  // `kind` tells which value counts: `number` for the two integer kinds, `guid` for kGuid. The
  // other one is zeroed.
  struct Entry {
    GUID key;
    Kind kind;
    UINT64 number;
    GUID guid;
  };
  HRESULT Find(REFGUID key, Entry** entry);
  void Set(REFGUID key, Kind kind, UINT64 number, const GUID& guid);
  // Guards entries_. The public getters and Set lock it for the whole lookup and copy.
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// An attribute interface over the store.
template <typename Interface, const IID& kInterfaceId>
class AttributeObject : public win32::ComObject<Interface, kInterfaceId> {
 public:
  HRESULT GetUINT32(REFGUID key, UINT32* value) override { return store_.GetUINT32(key, value); }
  HRESULT GetUINT64(REFGUID key, UINT64* value) override { return store_.GetUINT64(key, value); }
  HRESULT GetGUID(REFGUID key, GUID* value) override { return store_.GetGUID(key, value); }
  HRESULT SetUINT32(REFGUID key, UINT32 value) override { return store_.SetUINT32(key, value); }
  HRESULT SetUINT64(REFGUID key, UINT64 value) override { return store_.SetUINT64(key, value); }
  HRESULT SetGUID(REFGUID key, REFGUID value) override { return store_.SetGUID(key, value); }

 private:
  Attributes store_;
};

using AttributeStore = AttributeObject<IMFAttributes, IID_IMFAttributes>;

using MediaType = AttributeObject<IMFMediaType, IID_IMFAttributes>;

// A PCM media type with every audio attribute set.
IMFMediaType* MakePcmType(UINT32 channels, UINT32 rate, UINT32 bits);

}  // namespace mf
