/*
 * SvgCanvas turns each drawing call into SVG element text appended to body_ in call order, so
 * later elements paint over earlier ones. document() then wraps that body in a header, a group
 * carrying the font, and a white background. Text extents come either from a fixed advance per
 * code point or from the supplied measure function, and text() uses that extent for both its white
 * backing rectangle and its textLength. Rectangles are clipped before writing. Lines and polylines
 * use the pen last chosen by selectPen or selectDefaultPen.
 */
#include "chart/SvgCanvas.hpp"

#include <algorithm>
#include <cstdio>

namespace velmora::chart {

namespace {

// Rectangles may reach four pixels past each edge, so an edge drawn just outside the canvas stays
// as given while far-off coordinates are cut.
constexpr int kMargin = 4;

void appendInt(std::string& out, long long v) { out += std::to_string(v); }

// Attribute values here are always double-quoted, so of the quotes only the double quote needs
// escaping.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 allows no control characters but tab, line feed and return.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') out += ' ';
            else out += c;
        }
    }
}

// Characters of UTF-8 text (each takes one advance of the fixed font).
int codePoints(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); for example "é", two
    // bytes, counts as one.
    int n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// With the default charWidth of 7 this gives a font size of about 11.67 pixels, whose 0.6 em
// advance is 7.
SvgCanvas::SvgCanvas(int width, int height, int charWidth, int lineHeight)
    : width_(width), height_(height), charWidth_(charWidth), lineHeight_(lineHeight), fontPixels_(charWidth / 0.6) {}

SvgCanvas::SvgCanvas(int width, int height, Measure measure, std::string fontFamily, double fontPixels)
    : width_(width), height_(height), charWidth_(0), lineHeight_(0), measure_(std::move(measure)),
      fontFamily_(std::move(fontFamily)), fontPixels_(fontPixels) {
    // With a measure function, charWidth_ stays 0 and is never read, because textExtent asks
    // measure_ instead.
    lineHeight_ = measure_("Legend:").height;
}

std::string SvgCanvas::colorText(ChartColor c) {
    char buf[8];
    // Masking each component to 0..255 keeps it to two hex digits, so the seven characters and the
    // terminator fit in buf.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r & 255, c.g & 255, c.b & 255);
    return buf;
}

TextExtent SvgCanvas::textExtent(const std::string& text) const {
    if (measure_) return measure_(text);
    return {charWidth_ * codePoints(text), lineHeight_};
}

ChartRect SvgCanvas::clipped(const ChartRect& r) const {
    return {std::max(r.left, -kMargin), std::max(r.top, -kMargin), std::min(r.right, width_ + kMargin),
            std::min(r.bottom, height_ + kMargin)};
}

void SvgCanvas::fillRect(const ChartRect& rect, ChartColor c) {
    const ChartRect r = clipped(rect);
    // A rectangle that is empty after clipping writes nothing, for example one lying wholly left
    // of x = -4.
    if (r.right <= r.left || r.bottom <= r.top) return;
    body_ += "<rect x=\"";
    appendInt(body_, r.left);
    body_ += "\" y=\"";
    appendInt(body_, r.top);
    body_ += "\" width=\"";
    appendInt(body_, r.right - r.left);
    body_ += "\" height=\"";
    appendInt(body_, r.bottom - r.top);
    body_ += "\" fill=\"" + colorText(c) + "\"/>\n";
}

void SvgCanvas::frameRect(const ChartRect& rect, ChartColor c) {
    const ChartRect r = clipped(rect);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A one-pixel stroke centred half a pixel inside covers exactly the
    // outermost pixels of r.
    char buf[200];
    // For r from 10 to 20 this writes x 10.5 and width 9, so the stroke covers pixels 10 through
    // 19. A one-pixel-wide r gets width 0 rather than -1.
    std::snprintf(buf, sizeof buf,
                  "<rect class=\"frame\" x=\"%d.5\" y=\"%d.5\" width=\"%d\" height=\"%d\" fill=\"none\" "
                  "stroke=\"%s\" stroke-width=\"1\"/>\n",
                  r.left, r.top, std::max(0, r.right - r.left - 1), std::max(0, r.bottom - r.top - 1),
                  colorText(c).c_str());
    body_ += buf;
}

void SvgCanvas::selectPen(ChartColor c, int width) {
    pen_ = c;
    penWidth_ = width;
}

void SvgCanvas::selectDefaultPen() {
    pen_ = {0, 0, 0};
    penWidth_ = 1;
}

void SvgCanvas::line(ChartPoint from, ChartPoint to) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", from.x, from.y,
                  to.x, to.y, colorText(pen_).c_str(), penWidth_);
    body_ += buf;
}

void SvgCanvas::polyline(const std::vector<ChartPoint>& points) {
    if (points.empty()) return;
    body_ += "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) body_ += ' ';
        appendInt(body_, points[i].x);
        body_ += ',';
        appendInt(body_, points[i].y);
    }
    body_ += "\" fill=\"none\" stroke=\"" + colorText(pen_) + "\" stroke-width=\"";
    appendInt(body_, penWidth_);
    body_ += "\" stroke-linejoin=\"round\"/>\n";
}

void SvgCanvas::text(ChartPoint topLeft, const std::string& text) {
    const TextExtent e = textExtent(text);
    // Black on an opaque white background, as the window draws its texts.
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "<rect class=\"text-back\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n",
                  topLeft.x, topLeft.y, e.width, e.height);
    body_ += buf;
    // The baseline sits a fifth of the line above its bottom; the font size
    // makes a monospaced advance of 0.6 em equal charWidth.
    std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" textLength=\"%d\">", topLeft.x,
                  topLeft.y + lineHeight_ - lineHeight_ / 5, e.width);
    body_ += buf;
    appendEscaped(body_, text);
    body_ += "</text>\n";
}

std::string SvgCanvas::document() const {
    std::string family;
    appendEscaped(family, fontFamily_);
    char head[800];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
                  "<g shape-rendering=\"crispEdges\" font-family=\"%s\" font-size=\"%.2f\" fill=\"#000000\">\n"
                  "<rect class=\"background\" x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n",
                  width_, height_, width_, height_, family.c_str(), fontPixels_, width_, height_);
    // The header is built only here, so the size and font set at construction apply however many
    // elements were drawn.
    return head + body_ + "</g>\n</svg>\n";
}

} // namespace velmora::chart
