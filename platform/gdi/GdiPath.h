#pragma once
// The path a device context records between BeginPath and EndPath, in
// device coordinates, for StrokePath, FillPath and SelectClipPath.

#include <cairo.h>

#include <vector>

class CGdiPath
{
public:
    enum class Op
    {
        Move,
        Line,
        Curve,
        Close
    };
    struct Element
    {
        Op op;
        double x[3];
        double y[3];
    };

    void Clear() { m_elements.clear(); }
    bool IsEmpty() const { return m_elements.empty(); }
    void MoveTo(double x, double y) { m_elements.push_back({Op::Move, {x, 0, 0}, {y, 0, 0}}); }
    void LineTo(double x, double y) { m_elements.push_back({Op::Line, {x, 0, 0}, {y, 0, 0}}); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_elements.push_back({Op::Curve, {x1, x2, x3}, {y1, y2, y3}});
    }
    void Close() { m_elements.push_back({Op::Close, {0, 0, 0}, {0, 0, 0}}); }

    // Adds the path to a Cairo context, every point moved by `offset`.
    void Replay(cairo_t* cr, double offset) const;
    const std::vector<Element>& GetElements() const { return m_elements; }

private:
    std::vector<Element> m_elements;
};
