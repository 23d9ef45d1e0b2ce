// A strict little XML reader for tests of the SVG outputs: the declaration,
// elements with quoted attributes, text with the five predefined entities,
// comments. Checks that tags nest and close, that no attribute repeats and
// that no raw '<' or '&' stands in text; throws std::runtime_error otherwise.
// Gives the elements in document order with their attributes and text.
#pragma once

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// One parsed element; text holds only the character data directly inside it, decoded and with its
// whitespace kept, without the text of its children.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    // 0 for the root, one more for each level of nesting.
    int depth = 0;
    // A missing attribute gives an empty string, so absent and empty cannot be told apart through
    // this call.
    std::string attr(const std::string& k) const {
        auto it = attributes.find(k);
        return it == attributes.end() ? std::string() : it->second;
    }
    // Throws std::out_of_range when the attribute is missing and std::invalid_argument when its
    // value does not begin with a number.
    double number(const std::string& k) const { return std::stod(attributes.at(k)); }
};

class XmlReader {
public:
    // Elements come in document order: each is listed before its children, because element() adds
    // itself before it reads its content.
    static std::vector<XmlElement> parse(const std::string& text) {
        XmlReader r(text);
        r.document();
        return r.elements_;
    }

private:
    explicit XmlReader(const std::string& t) : t_(t) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("XML: " + what + " at offset " + std::to_string(pos_));
    }
    bool startsWith(const char* s) const { return t_.compare(pos_, std::char_traits<char>::length(s), s) == 0; }
    void space() {
        while (pos_ < t_.size() && std::string(" \t\r\n").find(t_[pos_]) != std::string::npos) ++pos_;
    }
    // Allows '-', ':' and '.' so that names such as stroke-width or xlink:href read as one name.
    static bool nameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
    }
    std::string name() {
        const std::size_t start = pos_;
        while (pos_ < t_.size() && nameChar(t_[pos_])) ++pos_;
        if (pos_ == start) fail("name expected");
        return t_.substr(start, pos_ - start);
    }
    // Serves both text and attribute values: "a &lt; b" gives "a < b", while a raw '<', a '&' with
    // no later ';' or any other entity name fails; a raw '>' is accepted.
    std::string decoded(const std::string& raw) const {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') fail("raw '<' in text");
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t semi = raw.find(';', i);
            if (semi == std::string::npos) fail("unterminated entity");
            const std::string e = raw.substr(i + 1, semi - i - 1);
            if (e == "amp") out += '&';
            else if (e == "lt") out += '<';
            else if (e == "gt") out += '>';
            else if (e == "quot") out += '"';
            else if (e == "apos") out += '\'';
            else fail("unknown entity " + e);
            i = semi;
        }
        return out;
    }

    // The declaration is skipped up to "?>" without checking its content; only whitespace may
    // stand around the single root element.
    void document() {
        if (startsWith("<?xml")) {
            pos_ = t_.find("?>", pos_);
            if (pos_ == std::string::npos) fail("unterminated declaration");
            pos_ += 2;
        }
        space();
        if (!startsWith("<")) fail("root element expected");
        element(0);
        space();
        if (pos_ != t_.size()) fail("text after the root element");
    }

    void element(int depth) {
        // The callers have already checked that pos_ stands at '<'.
        ++pos_; // '<'
        XmlElement e;
        e.depth = depth;
        e.name = name();
        for (;;) {
            space();
            // A self-closing element is complete here and is added with empty text.
            if (startsWith("/>")) {
                pos_ += 2;
                elements_.push_back(e);
                return;
            }
            if (startsWith(">")) {
                ++pos_;
                break;
            }
            const std::string k = name();
            space();
            if (!startsWith("=")) fail("'=' expected");
            ++pos_;
            space();
            // Either quote may delimit the value, which ends at the next matching quote, so the
            // other quote character may appear inside it.
            const char q = pos_ < t_.size() ? t_[pos_] : '\0';
            if (q != '"' && q != '\'') fail("quoted value expected");
            const std::size_t end = t_.find(q, pos_ + 1);
            if (end == std::string::npos) fail("unterminated value");
            // Checked once the end of the value is known, so the offset points at the opening
            // quote of the repeated attribute.
            if (e.attributes.count(k) != 0) fail("repeated attribute " + k);
            e.attributes[k] = decoded(t_.substr(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
        }
        // Text is added through the index rather than a reference, because children pushed below
        // can reallocate elements_, and e is only a copy.
        const std::size_t index = elements_.size();
        elements_.push_back(e);
        for (;;) {
            const std::size_t lt = t_.find('<', pos_);
            if (lt == std::string::npos) fail("unclosed element " + e.name);
            // Text on both sides of comments and children is joined, so "<t>a<!--c-->b</t>" gives
            // the text "ab".
            elements_[index].text += decoded(t_.substr(pos_, lt - pos_));
            pos_ = lt;
            if (startsWith("<!--")) {
                pos_ = t_.find("-->", pos_);
                if (pos_ == std::string::npos) fail("unterminated comment");
                pos_ += 3;
            } else if (startsWith("</")) {
                pos_ += 2;
                // Whitespace may come before '>' but not between "</" and the name; "<a></b>"
                // fails here.
                if (name() != e.name) fail("mismatched end tag of " + e.name);
                space();
                if (!startsWith(">")) fail("'>' expected");
                ++pos_;
                return;
            } else {
                element(depth + 1);
            }
        }
    }

    const std::string& t_;
    std::size_t pos_ = 0;
    std::vector<XmlElement> elements_;
};

} // namespace velmora::testing
