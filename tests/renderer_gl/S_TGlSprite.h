#pragma once

#include "renderer/C_TRenderer2DQt.h"

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>

#include <vector>

// A sprite's OpenGL objects as the sprites build them: a vertex array with
// positions and texture coordinates attached to the renderer's texture
// program (two floats per vertex, no stride), and an optional index buffer.
// Built and destroyed with the renderer's context current.
struct S_TGlSprite
{
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer positions{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer coordinates{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};

    void Build(C_TRenderer2DQt* renderer, const std::vector<float>& xy, const std::vector<float>& uv,
               const std::vector<unsigned int>& index = {})
    {
        QOpenGLShaderProgram* program = renderer->GetTextureProgram();
        vao.create();
        vao.bind();
        positions.create();
        positions.bind();
        positions.allocate(xy.data(), static_cast<int>(xy.size() * sizeof(float)));
        program->enableAttributeArray(renderer->GetPosAttr());
        program->setAttributeBuffer(renderer->GetPosAttr(), GL_FLOAT, 0, 2, 0);
        coordinates.create();
        coordinates.bind();
        coordinates.allocate(uv.data(), static_cast<int>(uv.size() * sizeof(float)));
        program->enableAttributeArray(renderer->GetTexCoordAttr());
        program->setAttributeBuffer(renderer->GetTexCoordAttr(), GL_FLOAT, 0, 2, 0);
        if (!index.empty()) {
            indices.create();
            indices.bind();
            indices.allocate(index.data(), static_cast<int>(index.size() * sizeof(unsigned int)));
        }
        vao.release();
    }

    // A quad over the rectangle, texture coordinates 0 to (u, v).
    void Quad(C_TRenderer2DQt* renderer, const QRectF& r, float u = 1, float v = 1)
    {
        const float x = static_cast<float>(r.x());
        const float y = static_cast<float>(r.y());
        const float w = static_cast<float>(r.width());
        const float h = static_cast<float>(r.height());
        Build(renderer, {x, y, x, y + h, x + w, y, x + w, y + h}, {0, 0, 0, v, u, 0, u, v});
    }

    // A polyline's points for the line program, one adjacency point included at each end.
    void Points(const std::vector<float>& xy)
    {
        vao.create();
        positions.create();
        positions.bind();
        positions.allocate(xy.data(), static_cast<int>(xy.size() * sizeof(float)));
        positions.release();
    }

    // Nine quads of a 4 × 4 vertex grid (two triangles each, 54 indices):
    // xs and ys are the grid's columns and rows, us and vs their texture coordinates.
    void NinePatch(C_TRenderer2DQt* renderer, const float xs[4], const float ys[4], const float us[4],
                   const float vs[4])
    {
        std::vector<float> xy;
        std::vector<float> uv;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                xy.insert(xy.end(), {xs[column], ys[row]});
                uv.insert(uv.end(), {us[column], vs[row]});
            }
        std::vector<unsigned int> index;
        for (unsigned int row = 0; row < 3; ++row)
            for (unsigned int column = 0; column < 3; ++column) {
                const unsigned int corner = row * 4 + column;
                index.insert(index.end(), {corner, corner + 4, corner + 1, corner + 1, corner + 4, corner + 5});
            }
        Build(renderer, xy, uv, index);
    }
};
