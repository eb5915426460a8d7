#pragma once
// A Media Foundation byte stream over the layer's stream functions, so
// that sounds from archives and memory images decode like files.
// Asynchronous reads are served by a worker thread of its own.

#include <cstdint>

#include "library/file/streams/RzStream.h"
#include "platform/mediafoundation/mfapi.h"

namespace RuZiv {

// The Media Foundation entries the byte stream and the converter call,
// bound by name; `bound` is 1 when every one was found.
struct MediaFoundationEntries {
  int bound;
  decltype(&mf::MFStartup) startup;
  decltype(&mf::MFCreateSourceReaderFromURL) createReaderFromUrl;
  decltype(&mf::MFCreateSourceReaderFromByteStream) createReaderFromByteStream;
  decltype(&mf::MFCreateMediaType) createMediaType;
  decltype(&mf::MFCreateAttributes) createAttributes;
  decltype(&mf::MFCreateAsyncResult) createAsyncResult;
  decltype(&mf::MFInvokeCallback) invokeCallback;
  decltype(&mf::MFCreateWaveFormatExFromMFMediaType) createWaveFormat;
};
// Set once Media Foundation has been started for the process, by the sound
// converter or the movie player, whichever needs it first (never cleared
// by a failed start-up, so that it is not tried again).
extern std::int32_t g_MediaFoundationStarted;

// Binds them by name (LoadLibraryA and GetProcAddress); false when a
// module or an entry is missing.
bool MediaFoundation_Bind(MediaFoundationEntries* entries);

// A new byte stream with one reference over `stream` of `length` bytes, or
// null when out of memory.
mf::IMFByteStream* StreamFuncByteStream_Create(const MediaFoundationEntries& entries,
                                               const StreamFuncs* funcs, void* stream, std::int64_t length);
// S_OK; E_FAIL when the event or the thread cannot be made.
mf::HRESULT StreamFuncByteStream_StartWorker(mf::IMFByteStream* byteStream);

}  // namespace RuZiv
