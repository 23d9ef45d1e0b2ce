// A canvas that remembers every drawing call, with a fixed-pitch font
// (7 pixels a character, 13 high unless given), for checking the chart's geometry.
#pragma once

#include "chart/ChartCanvas.hpp"

#include <string>
#include <vector>

namespace velmora::testing {

// Draws nothing: each call is appended to the public vectors in call order, and text sizes come
// from the fixed pitch, so the layout is predictable.
class RecordingCanvas final : public chart::ChartCanvas {
public:
    struct Fill {
        chart::ChartRect rect;
        chart::ChartColor color;
    };
    struct Line {
        chart::ChartPoint from;
        chart::ChartPoint to;
        chart::ChartColor color;
        int width;
        int order = 0; // among the lines and polylines, from 0
    };
    struct Text {
        chart::ChartPoint at;
        std::string text;
    };

    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 13;

    RecordingCanvas(int w, int h, int charWidth = kCharWidth, int lineHeight = kLineHeight)
        : w_(w), h_(h), charWidth_(charWidth), lineHeight_(lineHeight) {}

    // Rectangles from fillRect.
    std::vector<Fill> fills;
    // Rectangles from frameRect, kept apart from the fills.
    std::vector<Fill> frames;
    std::vector<Line> lines;
    std::vector<std::vector<chart::ChartPoint>> polylines;
    // polylines, polylineColors and polylineOrder grow together, so the same index describes one
    // polyline in all three.
    std::vector<chart::ChartColor> polylineColors; // the pen of each polyline
    std::vector<int> polylineOrder;                // of each polyline among the lines and polylines
    std::vector<Text> texts;

    int width() const override { return w_; }
    int height() const override { return h_; }
    // Counts bytes, so "12.5" measures 28 by 13 with the defaults; each byte of a multi-byte
    // character counts as one character.
    chart::TextExtent textExtent(const std::string& t) const override {
        return {charWidth_ * static_cast<int>(t.size()), lineHeight_};
    }
    void fillRect(const chart::ChartRect& r, chart::ChartColor c) override { fills.push_back({r, c}); }
    void frameRect(const chart::ChartRect& r, chart::ChartColor c) override { frames.push_back({r, c}); }
    // The pen only tags later lines and polylines; fills and frames carry their own color, and
    // texts carry none.
    void selectPen(chart::ChartColor c, int width) override {
        pen_ = c;
        penWidth_ = width;
    }
    // Back to the black pen of width 1 that the canvas starts with.
    void selectDefaultPen() override {
        pen_ = {0, 0, 0};
        penWidth_ = 1;
    }
    void line(chart::ChartPoint a, chart::ChartPoint b) override {
        lines.push_back({a, b, pen_, penWidth_, strokes_++});
    }
    void polyline(const std::vector<chart::ChartPoint>& p) override {
        polylines.push_back(p);
        polylineColors.push_back(pen_);
        polylineOrder.push_back(strokes_++);
    }
    void text(chart::ChartPoint at, const std::string& t) override { texts.push_back({at, t}); }

    bool hasText(const std::string& t) const {
        for (const auto& x : texts)
            if (x.text == t) return true;
        return false;
    }
    // The first text equal to `t`, or null.
    const Text* findText(const std::string& t) const {
        // The returned pointer points into texts, and any later text() call that grows the vector
        // invalidates it.
        for (const auto& x : texts)
            if (x.text == t) return &x;
        return nullptr;
    }

private:
    int w_;
    int h_;
    int charWidth_;
    int lineHeight_;
    chart::ChartColor pen_{0, 0, 0};
    int penWidth_ = 1;
    // One counter shared by line and polyline, so a test can tell whether a line was drawn before
    // or after a polyline.
    int strokes_ = 0;
};

} // namespace velmora::testing
