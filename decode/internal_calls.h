// The exported functions the library calls itself, as hidden functions of the
// same names in the namespace varno. The library's calls go to these, never
// to the exported C names, which are thin wrappers over them in objects of
// their own (the *_exports.cpp files): a program that defines a function of
// one of those names then replaces only its own calls, and a static link
// takes a wrapper's object only for the program's own calls. Calls name them
// qualified, varno::Co: unqualified, a call's argument types could find the
// exported name too.
//
// This header declares decode/'s own. The folders above declare the ones
// they define in their own headers, each pointing here for the why.
#pragma once

#include <cstdint>

namespace varno {

// Stream-format canonicalisation (decode/stream_format.cpp).
uint32_t Co(uint32_t code);

// The argument checkers and the error hook (decode/checks.cpp).
int32_t RY(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width, int32_t height,
           int32_t rowBytes, const void* baseAddr, const int32_t* wordOffset, const uint32_t* bitOffset,
           const void* frame);
int32_t S1(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width, int32_t height,
           int32_t rowBytes, const void* baseAddr, const int32_t* wordOffset, const uint32_t* bitOffset,
           const void* frame, const void* lineBuffer);
int32_t Yx(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width, int32_t height,
           int32_t rowBytes, const void* baseAddr, const int32_t* wordOffset, const uint32_t* bitOffset,
           const void* frame, const void* lineBuffer);
int32_t AdC(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width, int32_t height,
            int32_t rowBytes, const void* baseAddr, const int32_t* wordOffset, const uint32_t* bitOffset,
            const void* frame);
int32_t Ha(const char* name, int32_t code);

}  // namespace varno
