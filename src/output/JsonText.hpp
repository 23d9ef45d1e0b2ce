// Pieces of JSON text for the machine-readable outputs (traces, summaries):
// strings escaped as JSON requires, numbers in forms every parser reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Appends s as a quoted JSON string: quote, backslash and control characters
// escaped; other bytes (UTF-8 included) as they are.
void appendJsonString(std::string& out, std::string_view s);
void appendJsonInt(std::string& out, std::int64_t v);
// A finite real with enough digits to read back the same double; null for a
// not-a-number or an infinity, which JSON cannot hold.
void appendJsonReal(std::string& out, double v);
// A finite real in the fewest of 15 or 17 significant digits that read back
// as the same double.
std::string shortestReal(double v);
// A real with six decimals, as the text summaries print it (%lf); null when not finite.
void appendJsonFixed(std::string& out, double v);

} // namespace velmora
