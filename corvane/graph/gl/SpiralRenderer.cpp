/*
 * Draws one SpiralFrame with fixed-function OpenGL into whichever context is current. SetupContext
 * sets state that each new context needs once. Render issues a whole frame: it clears, sets the
 * projection and model turn, draws the axes and the strip, and ends with glFinish so the caller
 * can read pixels or swap.
 */
#include "graph/gl/SpiralRenderer.h"

#include "graph/spiral/SpiralGl.h"

#include <GL/gl.h>
#include <GL/glu.h>

void CSpiralRenderer::SetupContext()
{
    glClearDepth(1.0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
}

void CSpiralRenderer::Render(const SpiralFrame& frame, int width, int height)
{
    const GLclampf background = frame.whiteBackground ? 1.0f : 0.0f;
    // A negative viewport size is a GL error, so it is clamped to 0.
    glViewport(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
    glClearColor(background, background, background, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The aspect is the view's as it was last resized, whatever the size
    // of the surface: a surface of another shape shows the picture
    // stretched to fill it.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A non-positive aspect falls back to 1, a square projection.
    gluPerspective(SpiralCamera::kFieldOfView, frame.aspect > 0.0 ? frame.aspect : 1.0,
                   SpiralCamera::kNearPlane, SpiralCamera::kFarPlane);
    glMatrixMode(GL_MODELVIEW);

    // The push and pop leave the caller's model-view matrix as it was.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -SpiralCamera::kDistance);
    glRotatef(frame.rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(frame.rotationY, 0.0f, 1.0f, 0.0f);

    // Two unit axes from the origin: Y in cyan, Z in blue.
    glBegin(GL_LINES);
    glColor3f(0.0f, 1.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glEnd();

    if (frame.vertices != nullptr && frame.vertexCount > 0)
    {
        // Positions and colours interleave in one array; the stride is six floats, 24 bytes, per
        // vertex.
        constexpr GLsizei stride = sizeof(SpiralVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &frame.vertices->x);
        glColorPointer(3, GL_FLOAT, stride, &frame.vertices->red);
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(frame.vertexCount));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    glPopMatrix();
    // Waits for all drawing to complete before pixels are read back or the buffers swapped.
    glFinish();
}
