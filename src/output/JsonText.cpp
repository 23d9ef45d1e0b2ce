/*
 * Appends pieces of JSON to a growing string: strings with quote, backslash and control bytes
 * escaped, 64-bit integers through to_chars, and reals that turn into null when not finite.
 */
#include "output/JsonText.hpp"

#include "run/RunSettings.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

void appendJsonString(std::string& out, std::string_view s) {
    static const char* const hex = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJsonInt(std::string& out, std::int64_t v) {
    // 24 bytes hold any 64-bit value, which needs at most 19 digits and a sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendJsonReal(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    out += shortestReal(v);
}

std::string shortestReal(double v) { return exactNumber(v); }

void appendJsonFixed(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    out += buf;
}

} // namespace velmora
