#pragma once

#include <QList>
#include <QRect>

#include "resources/C_TResourceStream.h"

// A shared image stream (screen sharing, plug-in image sources): besides the
// frame it tells which rectangles changed in the latest image. The list has
// no lock: the providers write it under the table's lock, the GUI thread
// reads it.
class C_TResourceImageStream : public C_TResourceStream
{
public:
    explicit C_TResourceImageStream(I_TResourceManager* resources)
        : C_TResourceStream(resources, TImageStream)
    {
    }
    // An image stream of that id without a table.
    explicit C_TResourceImageStream(unsigned int id)
        : C_TResourceStream(nullptr, TImageStream)
    {
        m_id = id;
    }

    void SetUpdatedRects(const QList<QRect>& rects) { m_updatedRects = rects; }
    // The changed rectangles, once: the list is empty afterwards.
    virtual QList<QRect> GetUpdatedRects()
    {
        QList<QRect> rects;
        rects.swap(m_updatedRects);
        return rects;
    }

private:
    QList<QRect> m_updatedRects;
};
