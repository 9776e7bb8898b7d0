// Selector lookup and dispatch of the component entries.
#include "component/dispatch.h"

namespace varno::component {

// Negative selectors index negativeEntries by selector + 8, so -8 is entry 0 and -1 is entry 7,
// and anything below -8 has no entry. Other selectors split into a high byte that picks range 0 to
// 2 and a low byte that indexes it: 0x203 is range 2, index 3, while 0x300 or above gives null.
const DispatchEntry* lookupSelector(const ComponentDispatchTable& table, int16_t selector) {
  if (selector < 0) {
    if (selector < -8) return nullptr;
    return &table.negativeEntries[selector + 8];
  }
  const int range = selector >> 8;
  if (range > 2) return nullptr;
  const DispatchRange& r = table.ranges[size_t(range)];
  const int index = selector & 0xFF;
  if (index >= r.count || r.entries == nullptr) return nullptr;
  return &r.entries[index];
}

ComponentResult dispatchRequest(const ComponentDispatchTable& table, ComponentParameters* params,
                                Handle storage) {
  // A null entry and a Delegate entry both fall through to the delegate below, and a Handler whose
  // procInfo is 0 is refused rather than called.
  const DispatchEntry* e = lookupSelector(table, params->what);
  if (e != nullptr) {
    switch (e->mark) {
      case DispatchMark::Delegate: break;
      case DispatchMark::NoErr: return noErr;
      case DispatchMark::Unimplemented: return platform::badComponentSelector;
      case DispatchMark::Handler:
        if (e->procInfo == 0) return platform::badComponentSelector;
        return platform::CallComponentFunctionWithStorageProcInfo(storage, params, e->routine,
                                                                  e->procInfo);
    }
  }
  // Before Open has registered the record there is no delegate to name.
  if (storage == nullptr) return platform::badComponentSelector;
  return platform::DelegateComponentCall(params, reinterpret_cast<CodecInstance*>(storage)->delegate);
}

ComponentResult canDoSelector(const ComponentDispatchTable& table, const CodecInstance* storage,
                              int16_t selector) {
  const DispatchEntry* e = lookupSelector(table, selector);
  // Delegate and Unimplemented entries count as not answered here, so only NoErr and Handler
  // entries give 1 without asking the delegate.
  if (e != nullptr && e->mark != DispatchMark::Delegate && e->mark != DispatchMark::Unimplemented)
    return 1;
  if (storage == nullptr || storage->delegate == nullptr) return 0;
  return platform::CallComponentCanDo(storage->delegate, selector);
}

}  // namespace varno::component
