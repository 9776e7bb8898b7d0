// Dictionary and number objects and the pixel-format-description registry.
#include <cstring>
#include <new>
#include <utility>

#include "platform/state.h"

namespace varno::platform {

using detail::Object;
using detail::ObjectKind;

// A string object whose text pointer is read by sameKey and by the description snapshot; the four
// key constants below are the only ones built in this file.
struct CFStringObject : Object {
  const char* text;
};
// The value is stored widened to 64 bits; CFNumberCreate only makes SInt32 numbers, so a stored -1
// stays -1.
struct CFNumberObject : Object {
  CFNumberType type;
  int64_t value;
};
// Entries are a flat list in insertion order, searched linearly by sameKey; the two retain flags
// are fixed at creation and tell destroy whether to release each key and value.
struct CFDictionaryObject : Object {
  bool retainKeys;
  bool retainValues;
  std::vector<std::pair<const Object*, const Object*>> entries;
};

namespace {

// Constant keys carry a reference count of 0, which retain and releaseObject treat as "not
// counted", so they are never freed; they are also never in s.objects, which is why asObject
// checks isConstant first.
constexpr CFStringObject kConstantKey = {{ObjectKind::String, 0}, "kCVPixelFormatConstant"};
constexpr CFStringObject kBlockWidthKey = {{ObjectKind::String, 0}, "kCVPixelFormatBlockWidth"};
constexpr CFStringObject kBlockHeightKey = {{ObjectKind::String, 0}, "kCVPixelFormatBlockHeight"};
constexpr CFStringObject kBitsPerBlockKey = {{ObjectKind::String, 0},
                                             "kCVPixelFormatBitsPerBlock"};

// Compares addresses only: a separately created string with the same text is not a constant here.
bool isConstant(const void* p) {
  return p == &kConstantKey || p == &kBlockWidthKey || p == &kBlockHeightKey ||
         p == &kBitsPerBlockKey;
}

}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
// Passing these callbacks makes a new dictionary count references to its keys and values; passing
// null makes it hold them uncounted.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {true};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {true};
const CFStringRef kCVPixelFormatConstant = &kConstantKey;
const CFStringRef kCVPixelFormatBlockWidth = &kBlockWidthKey;
const CFStringRef kCVPixelFormatBlockHeight = &kBlockHeightKey;
const CFStringRef kCVPixelFormatBitsPerBlock = &kBitsPerBlockKey;

namespace detail {
namespace {

// A live object or a constant string; null otherwise.
const Object* asObject(State& s, const void* p) {
  // Constants are recognised before the live-set lookup because they are never inserted into
  // s.objects.
  if (isConstant(p)) return static_cast<const Object*>(p);
  auto* o = static_cast<const Object*>(p);
  // Membership in the live set separates a current object from a freed or foreign pointer without
  // reading through it.
  return s.objects.count(o) != 0 ? o : nullptr;
}

CFDictionaryObject* asDictionary(State& s, const void* p) {
  const Object* o = asObject(s, p);
  if (o == nullptr || o->kind != ObjectKind::Dictionary) return nullptr;
  return const_cast<CFDictionaryObject*>(static_cast<const CFDictionaryObject*>(o));
}

void retain(const Object* o) {
  // A count of 0 marks a constant, which is left untouched.
  if (o->refs > 0) ++const_cast<Object*>(o)->refs;
}

// Equal pointers, or two strings with equal text, name the same entry, so SetValue with such a key
// replaces rather than appends.
bool sameKey(const Object* a, const Object* b) {
  if (a == b) return true;
  if (a->kind != ObjectKind::String || b->kind != ObjectKind::String) return false;
  return std::strcmp(static_cast<const CFStringObject*>(a)->text,
                     static_cast<const CFStringObject*>(b)->text) == 0;
}

// The object leaves the live set before its contents are released, and each release can cascade
// into destroy for entries whose count reaches zero.
void destroy(State& s, const Object* o) {
  s.objects.erase(o);
  switch (o->kind) {
    case ObjectKind::Dictionary: {
      auto* d = static_cast<const CFDictionaryObject*>(o);
      for (const auto& [key, value] : d->entries) {
        if (d->retainKeys) releaseObject(s, key);
        if (d->retainValues) releaseObject(s, value);
      }
      delete d;
      break;
    }
    case ObjectKind::Number:
      delete static_cast<const CFNumberObject*>(o);
      break;
    case ObjectKind::String:
      delete static_cast<const CFStringObject*>(o);
      break;
  }
}

}  // namespace

// Releasing a constant is a no-op; otherwise the object is destroyed when its count drops to zero.
void releaseObject(State& s, const Object* o) {
  if (o->refs == 0) return;  // a constant
  if (--const_cast<Object*>(o)->refs == 0) destroy(s, o);
}

// Frees every remaining object whatever its count, for teardown of the state.
void freeAllObjects(State& s) {
  // Dictionaries first: they release what they hold.
  for (bool again = true; again;) {
    again = false;
    for (const Object* o : s.objects)
      if (o->kind == ObjectKind::Dictionary) {
        destroy(s, o);
        again = true;
        // destroy has erased from the set being iterated and may have erased more by cascade, so
        // the scan restarts from the beginning.
        break;
      }
  }
  while (!s.objects.empty()) destroy(s, *s.objects.begin());
}

}  // namespace detail

using namespace detail;

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  CallScope call(Call::CFDictionaryCreateMutable, 0);
  if (call.failed()) {
    call.finish(call.injected());
    return nullptr;
  }
  // A new dictionary starts with one reference, the caller's; a retain flag is set only when
  // callbacks are given and say they retain.
  auto* d = new (std::nothrow) CFDictionaryObject{{ObjectKind::Dictionary, 1},
                                                  keyCallBacks != nullptr && keyCallBacks->retains,
                                                  valueCallBacks != nullptr && valueCallBacks->retains,
                                                  {}};
  if (d != nullptr) call.s.objects.insert(d);
  return d;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
  // Only a non-null pointer to an SInt32 is accepted; the value is copied out with memcpy and also
  // tags the call, so an unsupported type is tagged 0.
  const bool known = valuePtr != nullptr && theType == kCFNumberSInt32Type;
  int32_t value = 0;
  if (known) std::memcpy(&value, valuePtr, sizeof value);
  CallScope call(Call::CFNumberCreate, uint32_t(value));
  if (call.failed() || !known) {
    // known separates an injected failure, reported as such, from a bad argument, reported as
    // misuse with paramErr.
    known ? call.finish(call.injected()) : call.misuse(paramErr);
    return nullptr;
  }
  auto* n = new (std::nothrow) CFNumberObject{{ObjectKind::Number, 1}, theType, value};
  if (n != nullptr) call.s.objects.insert(n);
  return n;
}

void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  CallScope call(Call::CFDictionarySetValue, 0);
  if (call.failed()) {
    call.finish(call.injected());
    return;
  }
  // Key and value may be constants or live objects of any kind; only the target must be a
  // dictionary.
  CFDictionaryObject* d = asDictionary(call.s, dict);
  const Object* k = asObject(call.s, key);
  const Object* v = asObject(call.s, value);
  if (d == nullptr || k == nullptr || v == nullptr) {
    call.misuse(paramErr);
    return;
  }
  // The new value is retained before the old one is released, so setting the value a key already
  // holds nets out to no change instead of freeing it at zero in between.
  if (d->retainValues) retain(v);
  for (auto& [oldKey, oldValue] : d->entries)
    if (sameKey(oldKey, k)) {
      // An existing entry keeps its original key object; only the value is swapped, and the passed
      // key is not retained.
      const Object* replaced = std::exchange(oldValue, v);
      if (d->retainValues) releaseObject(call.s, replaced);
      return;
    }
  // A key is retained only when it adds a new entry.
  if (d->retainKeys) retain(k);
  d->entries.emplace_back(k, v);
}

void CFRelease(CFTypeRef object) {
  CallScope call(Call::CFRelease, 0);
  if (call.failed()) {
    call.finish(call.injected());
    return;
  }
  // Null is rejected before the live-set lookup.
  const Object* o = object != nullptr ? asObject(call.s, object) : nullptr;
  if (o == nullptr) {
    // Null, already freed or never ours: the platform would crash here.
    call.misuse(paramErr);
    return;
  }
  releaseObject(call.s, o);
}

void CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType(CFDictionaryRef description,
                                                                    OSType pixelFormat) {
  CallScope call(Call::CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType, pixelFormat);
  if (call.failed()) {
    call.finish(call.injected());
    return;
  }
  const CFDictionaryObject* d = asDictionary(call.s, description);
  if (d == nullptr) {
    call.misuse(paramErr);
    return;
  }
  // The registry stores each entry's key text and number by value rather than the dictionary; a
  // key that is not a string is recorded as "?" and a value that is not a number as type 0, value
  // 0.
  std::vector<DescriptionEntry> snapshot;
  for (const auto& [key, value] : d->entries) {
    DescriptionEntry e{"?", 0, 0};
    if (key->kind == ObjectKind::String) e.key = static_cast<const CFStringObject*>(key)->text;
    if (value->kind == ObjectKind::Number) {
      e.numberType = static_cast<const CFNumberObject*>(value)->type;
      e.value = static_cast<const CFNumberObject*>(value)->value;
    }
    snapshot.push_back(std::move(e));
  }
  // Registering a format again replaces its snapshot, while the list below records every call,
  // repeats included.
  call.s.descriptions[pixelFormat] = std::move(snapshot);
  call.s.descriptionsRegistered.push_back(pixelFormat);
}

}  // namespace varno::platform
