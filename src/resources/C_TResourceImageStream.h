#pragma once

#include <QList>
#include <QRect>

#include "resources/C_TResourceStream.h"

// A shared image stream (screen sharing): besides the frame it tells which
// tiles changed since the last call.
class C_TResourceImageStream : public C_TResourceStream
{
public:
    explicit C_TResourceImageStream(unsigned int id) : C_TResourceStream(id) {}

    eResourceType GetType() const override { return TImageStream; }
    virtual QList<QRect> GetUpdatedRects() { return {}; }
};
