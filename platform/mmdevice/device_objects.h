#pragma once
// Internal: the COM objects behind the device enumerator.

#include "platform/mmdevice/endpoint.h"

namespace mmdevice {

// Opens `endpoint` for a new audio client and hands out its `iid`.
HRESULT CreateAudioClient(Endpoint& endpoint, const IID& iid, void** object);

}  // namespace mmdevice
