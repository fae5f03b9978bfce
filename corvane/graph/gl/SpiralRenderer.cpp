#include "graph/gl/SpiralRenderer.h"

#include "graph/SpiralScene.h"

#include <GL/gl.h>
#include <GL/glu.h>

void CSpiralRenderer::SetupContext()
{
    glClearDepth(1.0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
}

void CSpiralRenderer::Render(const CSpiralScene& scene, const SpiralGeometry& geometry, int width,
                             int height, bool whiteBackground)
{
    const GLclampf background = whiteBackground ? 1.0f : 0.0f;
    glViewport(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
    glClearColor(background, background, background, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The aspect is the viewport's own, so the picture is never stretched.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(CSpiralScene::kFieldOfView, CSpiralScene::Aspect(width, height),
                   CSpiralScene::kNearPlane, CSpiralScene::kFarPlane);
    glMatrixMode(GL_MODELVIEW);

    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -CSpiralScene::kCameraDistance);
    glRotatef(scene.GetRotationX(), 1.0f, 0.0f, 0.0f);
    glRotatef(scene.GetRotationY(), 0.0f, 1.0f, 0.0f);

    glBegin(GL_LINES);
    glColor3f(0.0f, 1.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glEnd();

    const auto& vertices = geometry.m_vertices;
    if (!vertices.empty())
    {
        constexpr GLsizei stride = sizeof(SpiralVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &vertices.front().x);
        glColorPointer(3, GL_FLOAT, stride, &vertices.front().red);
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(vertices.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    glPopMatrix();
    glFinish();
}
