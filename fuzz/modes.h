// The modes of the fuzz target: the first byte of an input picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varno {

enum class Mode : uint8_t {
  Bounded,      // decode entries, the frame on the heap, length-bounded
  Exported,     // the eight exported entries and the bounded call, frame at a guard page
  Sizes,        // line-buffer sizes and the read span, every width and height
  Checkers,     // RY, S1, Yx, AdC and Co
  PixelFormats, // the sf* look-ups and PixelFormatSize
  Descriptions, // image-description extensions and pair lists, with failures injected
  Count
};

constexpr Mode modeOf(uint8_t b) { return Mode(b % uint8_t(Mode::Count)); }
// The name CI prints for a mode.
const char* modeName(Mode m);

// Modes Sizes to Descriptions, on the input after the mode byte.
void runApiMode(Mode mode, const uint8_t* data, size_t size);
// A few seed inputs of those modes (mode byte included), with file names.
std::vector<std::pair<std::string, std::vector<uint8_t>>> apiSeeds();

}  // namespace varno
