#pragma once
// The 3D spiral's scene without any OpenGL: the vertices of the trace wound
// around the thread axis, their colours, and the camera's rotation that the
// user turns with the mouse. The renderers (a window's GL canvas and the
// off-screen EGL one) draw what this class computes, so both show the same
// picture and the geometry can be tested without a GL context.
//
// Every turn of the trace is a circle whose radius at each angle is the
// signal height over the baseline (1023 at zoom 1 gives radius 1.0); the
// turns climb 0.125 along Z, the whole trace centred on Z = 0. Every fifth
// sample becomes a vertex; samples without signal add none, so the strip
// joins their neighbours.

#include "base/Point.h"
#include "base/Size.h"
#include "graph/spiral/SpiralGl.h"

#include <vector>

class CAngularTrace;
class CCorvaneDoc;

// What one frame draws: the strip and the half length of the spiral.
struct SpiralGeometry
{
    std::vector<SpiralVertex> m_vertices;
    float m_fHalfLength = 0.0f;
};

class CSpiralScene
{
public:
    static constexpr float kCameraDistance = SpiralCamera::kDistance;
    static constexpr double kFieldOfView = SpiralCamera::kFieldOfView; // degrees
    static constexpr double kNearPlane = SpiralCamera::kNearPlane;
    static constexpr double kFarPlane = SpiralCamera::kFarPlane;
    static constexpr float kInitialRotation = 30.0f; // degrees, about X and Y
    static constexpr int kSampleStep = 5;
    // Samples back to the one the colour compares with.
    static constexpr int kColourLookBack = 4;
    // A height change of this much or more is full red.
    static constexpr int kColourFullChange = 20;
    // One turn (1440 steps) climbs this much along the axis.
    static constexpr float kTurnPitch = 0.125f;
    // The float nearest 1/1440 and 1/1023, and the angle of one step.
    static constexpr float kStepFraction = 0.00069444446f;
    static constexpr double kHeightScale = 0.0009775171056389809;
    static constexpr float kStepAngle = 0.004363194573670626f;
    static constexpr float kStartAngle = 1.57075f;
    // A drag across half the window turns the picture by this much.
    static constexpr float kDragHalfWindowDegrees = 180.0f;

    CSpiralScene() = default;

    float GetRotationX() const { return m_fRotationX; }
    float GetRotationY() const { return m_fRotationY; }
    void SetRotation(float aboutX, float aboutY);

    // Mouse rotation: the left button starts and ends a drag; a move while
    // dragging turns the picture relative to where the drag began. A
    // vertical move turns about X by 180 degrees for half the client width,
    // a horizontal one about Y by 180 degrees for half the client height.
    // Answers true when the rotation changed (the caller redraws at once).
    void BeginDrag(CPoint point);
    void EndDrag();
    bool IsDragging() const { return m_bDragging; }
    bool Drag(CPoint point, CSize client);

    // The width / height of a viewport (1.0 for an empty one).
    static double Aspect(int width, int height);

    // The size of the view from its last resize while the spiral was shown
    // (none until then). The projection's aspect is its width / height, 1.0
    // without one, on the screen and on paper alike: until the view is
    // resized while it shows the spiral, the picture is stretched to the
    // view's shape.
    void SetViewSize(CSize size) { m_viewSize = size; }
    CSize GetViewSize() const { return m_viewSize; }
    double GetProjectionAspect() const { return Aspect(m_viewSize.cx, m_viewSize.cy); }

    // One frame of `geometry` turned as this scene is, for either renderer.
    SpiralFrame FrameOf(const SpiralGeometry& geometry, bool whiteBackground) const;

    // The geometry of a trace; the trace is read under its lock so a
    // picture never mixes samples of two moments.
    static SpiralGeometry BuildGeometry(const CAngularTrace& trace, double baseline, double zoom);
    // The trace the document shows (its calibration trace when the data
    // source is 1, else the inspection trace) with its baseline and zoom.
    static SpiralGeometry BuildGeometry(const CCorvaneDoc& document);

    // The colour of a vertex from its height `a`, the height `b` four
    // samples back and the full-change height `c`: green without change,
    // red for a change of `c` or more.
    static void SpiralColour(int a, int b, int c, float& red, float& green, float& blue);

private:
    float m_fRotationX = kInitialRotation;
    float m_fRotationY = kInitialRotation;
    bool m_bDragging = false;
    float m_fDragRotationX = 0.0f;
    float m_fDragRotationY = 0.0f;
    CPoint m_dragStart;
    CSize m_viewSize{0, 0};
};
