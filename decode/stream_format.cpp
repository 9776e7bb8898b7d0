// Stream-format canonicalisation (exported by stream_format_exports.cpp).
#include <array>
#include <utility>

#include "decode/internal_calls.h"

namespace {

// Alternative stored forms of the stream-format codes and their canonical
// value. Exact 32-bit equality: no case folding and no byte swapping.
constexpr std::array<std::pair<uint32_t, uint32_t>, 44> kAlternatives = {{
    {0x20424752, 0x42475220}, {0x20524742, 0x42475220}, {0x33424752, 0x42475220},
    {0x33524742, 0x42475220}, {0x52474220, 0x42475220},
    {0x20424772, 0x42477220}, {0x20724742, 0x42477220}, {0x33424772, 0x42477220},
    {0x33724742, 0x42477220}, {0x72474220, 0x42477220},
    {0x41424752, 0x42475241}, {0x41524742, 0x42475241}, {0x52474241, 0x42475241},
    {0x41424772, 0x42477241}, {0x41724742, 0x42477241}, {0x72474241, 0x42477241},
    {0x52474258, 0x58424752}, {0x58475220, 0x58424752},
    {0x58477220, 0x58424772}, {0x72474258, 0x58424772},
    {0x41524758, 0x58475241},
    {0x41724758, 0x58477241},
    {0x20594252, 0x52425920},
    {0x20794252, 0x52427920},
    {0x41594252, 0x52425941},
    {0x41794252, 0x52427941},
    {0x20596252, 0x52625920},
    {0x20796252, 0x52627920},
    {0x41596252, 0x52625941},
    {0x41796252, 0x52627941},
    {0x5942520A, 0x0A524259},
    {0x7942520A, 0x0A524279},
    {0x42595259, 0x59525942}, {0x52594259, 0x59525942},
    {0x42595279, 0x79525942}, {0x52794259, 0x79525942},
    {0x59625972, 0x72596259},
    {0x59627972, 0x72796259},
    {0x59525982, 0x595259A2}, {0x59725982, 0x595259A2}, {0xA2595259, 0x595259A2},
    {0x79525982, 0x795259A2}, {0x79725982, 0x795259A2}, {0xA2595279, 0x795259A2},
}};

}  // namespace

namespace varno {

// Maps a stored stream-format code to its canonical value by a linear search of the 44 pairs in
// kAlternatives. The search compares only the alternative column, so a value that appears only as
// a canonical one is never matched and passes straight through. The result is that code or its
// mapped value, never an error.
uint32_t Co(uint32_t code) {
  // Each comparison is an exact 32-bit match, and the first matching pair wins. For example,
  // 0x20424752 returns 0x42475220.
  for (const auto& [alt, canonical] : kAlternatives)
    if (alt == code) return canonical;
  // A code with no entry is returned unchanged, so here an unknown code looks the same as a
  // canonical one.
  return code;
}

}  // namespace varno
