/*
 * Creates COM objects by class id from two sources: factories registered at run time in a locked,
 * process-wide table, and the installed classes of FindBuiltInClass, which are asked only when no
 * registered factory fits. Registration gives a cookie, which is the only key for revoking it.
 * Initialisation is counted per thread, and CoCreateInstance refuses a thread whose count is zero,
 * while registering and revoking do not look at it. The table owns one reference to each factory,
 * and each lookup takes another for its caller.
 */
#include "platform/win32/modules/com.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/win32/modules/com_classes.h"

namespace win32 {
namespace {

struct ClassEntry {
  DWORD cookie;
  CLSID classId;
  DWORD context;
  IClassFactory* factory;  // holds one reference
};

struct ClassTable {
  std::mutex mutex;
  std::vector<ClassEntry> entries;
  // Cookies start at 1, which leaves 0 to mean no registration; CoRevokeClassObject relies on it.
  DWORD nextCookie = 1;
};

ClassTable& classes() {
  static ClassTable* table = new ClassTable;  // lives to the end of the process
  return *table;
}

thread_local int t_initCount = 0;
// Meaningful only while t_initCount is above zero.
thread_local DWORD t_model = 0;

// The factory of a class, with a reference for the caller; null when none
// is registered for that context.
IClassFactory* FindFactory(const CLSID& classId, DWORD context) {
  ClassTable& table = classes();
  std::lock_guard lock(table.mutex);
  // Entries are in order of registration, so the oldest match wins when a class is registered
  // twice. One shared context bit is enough: an entry for CLSCTX_INPROC_SERVER (1) answers a
  // request for CLSCTX_ALL (7).
  for (const ClassEntry& entry : table.entries) {
    if (entry.classId == classId && (entry.context & context) != 0) {
      // Taken under the lock, so that a revocation on another thread cannot drop the last
      // reference before the caller has its own.
      entry.factory->AddRef();
      return entry.factory;
    }
  }
  return nullptr;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD coInit) {
  // Only the apartment bit decides the model; other flags are ignored.
  DWORD model = coInit & COINIT_APARTMENTTHREADED;
  if (t_initCount > 0) {
    if (model != t_model) return RPC_E_CHANGED_MODE;
    ++t_initCount;
    return S_FALSE;
  }
  t_initCount = 1;
  t_model = model;
  return S_OK;
}

void CoUninitialize() {
  // Surplus calls are ignored, so the count never goes negative. Once it is back at zero, the
  // thread may initialise with the other model.
  if (t_initCount > 0) --t_initCount;
}

HRESULT CoCreateInstance(const CLSID& classId, IUnknown* outer, DWORD context, const IID& iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  IClassFactory* factory = FindFactory(classId, context);
  if (factory == nullptr) {
    const BuiltInClass* installed = FindBuiltInClass(classId);
    // Installed classes run in-process only, so a request for CLSCTX_LOCAL_SERVER alone finds
    // none.
    if (installed == nullptr || (context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return installed->create(iid, object);
  }
  HRESULT result = factory->CreateInstance(outer, iid, object);
  // Gives back the lookup's reference, whether or not creation succeeded.
  factory->Release();
  return result;
}

HRESULT CoRegisterClassObject(const CLSID& classId, IUnknown* unknown, DWORD context, DWORD, DWORD* cookie) {
  if (unknown == nullptr || cookie == nullptr) return E_INVALIDARG;
  void* factory = nullptr;
  // On success the query hands over a reference, which the table keeps until the class is revoked.
  // It runs before the lock is taken, so the object's code is not called under it.
  HRESULT result = unknown->QueryInterface(IID_IClassFactory, &factory);
  if (FAILED(result)) return result;
  ClassTable& table = classes();
  std::lock_guard lock(table.mutex);
  *cookie = table.nextCookie++;
  table.entries.push_back({*cookie, classId, context, static_cast<IClassFactory*>(factory)});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IClassFactory* factory = nullptr;
  {
    ClassTable& table = classes();
    std::lock_guard lock(table.mutex);
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
      if (cookie != 0 && it->cookie == cookie) {
        factory = it->factory;
        table.entries.erase(it);
        break;
      }
    }
  }
  if (factory == nullptr) return E_INVALIDARG;
  // Outside the lock: this may be the last reference, and a destructor that calls back into this
  // table would otherwise deadlock.
  factory->Release();
  return S_OK;
}

HRESULT CoSetProxyBlanket(IUnknown* proxy, DWORD, DWORD, WCHAR*, DWORD, DWORD, void*, DWORD) {
  return proxy != nullptr ? S_OK : E_INVALIDARG;
}

// A request for 0 bytes still gets a block of its own, so null means only that memory ran out.
void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(void* block) { std::free(block); }

}  // namespace win32
