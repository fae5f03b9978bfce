/*
 * Turns a trace into the spiral's vertex strip and keeps the camera rotation that mouse drags
 * change. BuildGeometry for a document picks its calibration or inspection trace and passes it,
 * with the document's baseline and zoom, to BuildGeometry for a trace. That overload reads the
 * trace under its lock and keeps every fifth sample whose height is above zero. Each kept sample
 * is placed by its step angle and its index, and SpiralColour colours it. BeginDrag stores the
 * rotation and the press point, Drag turns relative to them until EndDrag, and FrameOf packs a
 * geometry's vertices with the present rotation and aspect for a renderer.
 */
#include "graph/SpiralScene.h"

#include "document/CorvaneDoc.h"
#include "graph/DisplayScale.h"
#include "signal/AngularTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

void CSpiralScene::SetRotation(float aboutX, float aboutY)
{
    m_fRotationX = aboutX;
    m_fRotationY = aboutY;
}

void CSpiralScene::BeginDrag(CPoint point)
{
    // Drag works from the rotation held at the press, not the last move, so moving the pointer
    // back to its start restores that rotation.
    m_fDragRotationX = m_fRotationX;
    m_fDragRotationY = m_fRotationY;
    m_dragStart = point;
    m_bDragging = true;
}

void CSpiralScene::EndDrag()
{
    m_bDragging = false;
}

bool CSpiralScene::Drag(CPoint point, CSize client)
{
    // A vertical move turns about the horizontal axis by 180 degrees for
    // half the window's width, a horizontal one about the vertical axis by
    // 180 degrees for half its height. A window without height or width has
    // nothing to turn.
    const int halfWidth = client.cx / 2;
    const int halfHeight = client.cy / 2;
    if (!m_bDragging || halfWidth <= 0 || halfHeight <= 0)
        return false;
    // With a client of 800 x 600, halfWidth is 400: a move 100 pixels down adds 100 * 180 / 400 =
    // 45 degrees about X.
    const float aboutX = m_fDragRotationX + static_cast<float>(point.y - m_dragStart.y) *
                                                kDragHalfWindowDegrees /
                                                static_cast<float>(halfWidth);
    const float aboutY = m_fDragRotationY + static_cast<float>(point.x - m_dragStart.x) *
                                                kDragHalfWindowDegrees /
                                                static_cast<float>(halfHeight);
    // Compared before SetRotation overwrites the old values.
    const bool changed = aboutX != m_fRotationX || aboutY != m_fRotationY;
    SetRotation(aboutX, aboutY);
    return changed;
}

SpiralFrame CSpiralScene::FrameOf(const SpiralGeometry& geometry, bool whiteBackground) const
{
    SpiralFrame frame;
    // The frame points into the geometry's own storage, so the geometry must outlive the frame and
    // stay unchanged while it is drawn.
    frame.vertices = geometry.m_vertices.empty() ? nullptr : geometry.m_vertices.data();
    frame.vertexCount = geometry.m_vertices.size();
    frame.rotationX = m_fRotationX;
    frame.rotationY = m_fRotationY;
    frame.whiteBackground = whiteBackground;
    frame.aspect = GetProjectionAspect();
    return frame;
}

double CSpiralScene::Aspect(int width, int height)
{
    return SpiralCamera::Aspect(width, height);
}

void CSpiralScene::SpiralColour(int a, int b, int c, float& red, float& green, float& blue)
{
    // A missing full-change height counts every change as full.
    const float change =
        c > 0 ? 0.9f * static_cast<float>(std::abs(a - b)) / static_cast<float>(c) : 0.9f;
    // With a = 100, b = 110 and c = 20, change is 0.9 * 10 / 20 = 0.45, giving red 0.45 and green
    // 0.45. A change of 20 gives red 0.9 and green 0, and anything larger clamps red at 1.0.
    red = std::clamp(change, 0.0f, 1.0f);
    green = std::clamp(0.9f - change, 0.0f, 1.0f);
    blue = 0.0f;
}

SpiralGeometry CSpiralScene::BuildGeometry(const CAngularTrace& trace, double baseline, double zoom)
{
    SpiralGeometry geometry;
    // The lock is held through the whole loop, so the indices and every value come from one state
    // of the trace.
    std::lock_guard lock(trace.GetLock());
    const int first = trace.GetFirstIndex();
    const int last = trace.GetLastIndex();
    if (last < first)
        return geometry;
    // A trace spanning 2880 steps (two turns) gives 2880 / 1440 * 0.125 * 0.5 = 0.125, so Z runs
    // from -0.125 to about +0.125.
    geometry.m_fHalfLength = static_cast<float>(last - first) * kStepFraction * kTurnPitch * 0.5f;
    geometry.m_vertices.reserve(static_cast<std::size_t>((last - first) / kSampleStep + 1));
    // Zoom and baseline come from the data file: held in range as the
    // painters of the other displays hold them.
    baseline = DisplayScale::Baseline(baseline);
    zoom = DisplayScale::Zoom(zoom);
    // The index is a long long, so adding kSampleStep near the int limit cannot overflow.
    for (long long i = first; i <= last; i += kSampleStep)
    {
        const int index = static_cast<int>(i);
        const int height = DisplayScale::Height(trace.GetValue(index) - baseline);
        if (height <= 0)
            continue;
        const int previous =
            DisplayScale::Height(trace.GetValue(index - kColourLookBack) - baseline);
        int turn = 0;
        int step = 0;
        trace.SplitIndex(index, turn, step);
        SpiralVertex vertex;
        SpiralColour(height, previous, kColourFullChange, vertex.red, vertex.green, vertex.blue);
        const float angle = static_cast<float>(step) * kStepAngle + kStartAngle;
        // With zoom 1, a height of 1023 gives radius 1.0 and a height of 512 gives about 0.5.
        const float radius = static_cast<float>(height * kHeightScale * zoom);
        vertex.x = radius * std::cos(angle);
        vertex.y = radius * std::sin(angle);
        // Z grows with the distance from the first index, not with the turn number, and is then
        // shifted by the half length to centre the spiral.
        vertex.z =
            static_cast<float>(i - first) * kStepFraction * kTurnPitch - geometry.m_fHalfLength;
        geometry.m_vertices.push_back(vertex);
    }
    return geometry;
}

SpiralGeometry CSpiralScene::BuildGeometry(const CCorvaneDoc& document)
{
    const CAngularTrace& trace = document.m_nDataSource == CCorvaneDoc::kDataSourceCalibration
                                     ? document.m_CalibrationTrace
                                     : document.m_InspectionTrace;
    return BuildGeometry(trace, document.m_dBaseline, document.m_dZoom.load());
}
