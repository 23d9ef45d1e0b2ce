// A strict little JSON reader for tests of the machine-readable outputs:
// objects, arrays, strings (with every escape), numbers, true, false, null.
// Anything else, or text after the value, throws std::runtime_error naming
// the offset.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// A parsed value; only the members that match type are filled, so a Number keeps an empty string,
// array and object, and a Null keeps every default.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;
    // The object's keys in the order written (the map sorts them).
    std::vector<std::string> keys;

    // False for any value that is not an object, so it can be asked of a value of any type without
    // throwing.
    bool has(const std::string& k) const { return type == Type::Object && object.count(k) != 0; }
    // Throws "no key k" both when the key is absent and when the value is not an object; value()
    // fills the map only for objects, so the find on any other value misses.
    const Json& operator[](const std::string& k) const {
        auto it = object.find(k);
        if (type != Type::Object || it == object.end()) throw std::runtime_error("no key " + k);
        return it->second;
    }
    // Throws when the value is not an array or i is past its end, for example index 2 of [1,2].
    const Json& operator[](std::size_t i) const {
        if (type != Type::Array || i >= array.size()) throw std::runtime_error("no index " + std::to_string(i));
        return array[i];
    }
    bool isNull() const { return type == Type::Null; }
};

class JsonReader {
public:
    // Whitespace may stand around the single top-level value, but anything else after it fails:
    // "[1] x" is refused with "text after the value" at offset 4.
    static Json parse(const std::string& text) {
        JsonReader r(text);
        r.space();
        Json v = r.value();
        r.space();
        if (r.pos_ != text.size()) r.fail("text after the value");
        return v;
    }

private:
    explicit JsonReader(const std::string& t) : t_(t) {}

    // The offset is pos_ when the error is found, so it can lie one past the offending character,
    // as in str after a character has been consumed.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
    }
    void space() {
        while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\n' || t_[pos_] == '\r' || t_[pos_] == '\t'))
            ++pos_;
    }
    // Returns '\0' at the end of the text, which no case below accepts, so running out of input
    // fails through the usual messages rather than reading past the end.
    char peek() const { return pos_ < t_.size() ? t_[pos_] : '\0'; }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    // Matches a keyword letter by letter, so "nul" fails at the missing last letter with "expected
    // 'l'".
    void word(const char* w) {
        for (const char* p = w; *p; ++p) expect(*p);
    }

    // Chooses the kind from the first character alone; anything other than a bracket, a quote, t,
    // f or n goes to num, which reports "expected a value" unless it sees a digit or '-'.
    Json value() {
        Json v;
        switch (peek()) {
        case '{': {
            v.type = Json::Type::Object;
            ++pos_;
            space();
            if (peek() == '}') {
                ++pos_;
                return v;
            }
            for (;;) {
                space();
                const std::string k = str();
                space();
                expect(':');
                space();
                // Checked before the value is read, so the offset falls just after the colon; a
                // repeated key is refused, never overwritten.
                if (v.object.count(k) != 0) fail("repeated key " + k);
                // keys keeps the written order that the sorted map loses, so tests can check the
                // order of fields.
                v.keys.push_back(k);
                v.object[k] = value();
                space();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                // After a comma the loop needs a string key, so a trailing comma as in {"a":1,}
                // fails in str with "expected '\"'".
                expect('}');
                return v;
            }
        }
        case '[': {
            v.type = Json::Type::Array;
            ++pos_;
            space();
            if (peek() == ']') {
                ++pos_;
                return v;
            }
            for (;;) {
                space();
                // After a comma another value is required, so "[1,]" fails in num with "expected a
                // value".
                v.array.push_back(value());
                space();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        case '"':
            v.type = Json::Type::String;
            v.string = str();
            return v;
        case 't':
            word("true");
            v.type = Json::Type::Bool;
            v.boolean = true;
            return v;
        case 'f':
            word("false");
            v.type = Json::Type::Bool;
            return v;
        // The type stays Null from its default.
        case 'n': word("null"); return v;
        default:
            v.type = Json::Type::Number;
            v.number = num();
            return v;
        }
    }

    std::string str() {
        expect('"');
        std::string s;
        for (;;) {
            if (pos_ >= t_.size()) fail("unterminated string");
            const char c = t_[pos_++];
            if (c == '"') return s;
            // The cast makes bytes of 0x80 and above positive, so UTF-8 text passes through
            // unchanged while raw bytes below 0x20 fail.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                s += c;
                continue;
            }
            const char e = peek();
            ++pos_;
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                if (pos_ + 4 > t_.size()) fail("short \\u escape");
                const unsigned code = static_cast<unsigned>(std::stoul(t_.substr(pos_, 4), nullptr, 16));
                pos_ += 4;
                if (code < 0x80) s += static_cast<char>(code);
                else s += '?'; // the outputs escape only control characters
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    // Walks the JSON number grammar only to find the end of the number and to refuse bad forms,
    // then converts that span with strtod: "-0.5e+3" passes sign, fraction and exponent and yields
    // -500. A leading 0 ends the integer part, so "012" reads 0 and leaves the '1' for the caller
    // to refuse.
    double num() {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else {
            if (peek() < '1' || peek() > '9') fail("expected a value");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == '.') {
            ++pos_;
            if (peek() < '0' || peek() > '9') fail("digit expected after '.'");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (peek() < '0' || peek() > '9') fail("digit expected in exponent");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        return std::strtod(t_.substr(start, pos_ - start).c_str(), nullptr);
    }

    // A reference, so the text must outlive the reader; parse uses the reader only within the
    // call.
    const std::string& t_;
    std::size_t pos_ = 0;
};

} // namespace velmora::testing
