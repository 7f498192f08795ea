#pragma once

#include <QSizeF>
#include <QString>

#include "renderer/C_TSceneObject.h"

class QFont;

// The scene object of a text item. It draws nothing today.
class C_TSceneObjectText : public C_TSceneObject
{
public:
    C_TSceneObjectText(C_TScene* scene, I_TItem* item) : C_TSceneObject(scene, item) {}

    virtual void Init(QFont*, QSizeF, const QString& text) { m_text = text; }
    virtual void setText(const QString& text) { m_text = text; }
    virtual void setFont(QFont*) {}
    // Framework alignment flags.
    virtual void setAlign(int) {}
    virtual void setRange(int, int) {}
    virtual void setWordWrap(bool) {}
    virtual void setUnderline(bool) {}
    virtual void setItalic(bool) {}
    virtual void setBold(bool) {}

    QString m_text;
};
