#pragma once

#include <QSizeF>
#include <QString>

#include "renderer/C_TSceneObject.h"

class C_TItemTextSprite;
class QFont;

// The scene object of a text item: a text with a font, size, alignment, word
// wrap, style and a window of lines, drawn by a text sprite. BEL characters
// never reach the text.
class C_TSceneObjectText : public C_TSceneObject
{
public:
    // Size of a text created without one.
    static constexpr double kDefaultWidth = 256;
    static constexpr double kDefaultHeight = 25;
    // Below this many pixels on screen a text is not drawn.
    static constexpr double kMinReadablePixels = 5;

    C_TSceneObjectText(C_TScene* scene, I_TItem* item)
        : C_TSceneObject(scene, item)
    {
    }

    using C_TSceneObject::Init;
    virtual bool Init(QFont* font, QSizeF size, const QString& text);
    bool UpdateVisual() override;
    virtual void setText(const QString& text);
    // Shows count lines from first; a count of 0 or less shows the whole text.
    virtual void setRange(int count, int first);
    virtual void setFontSize(int size);
    virtual void setFont(QFont* font);
    // Framework alignment flags.
    virtual void setAlign(int align);
    virtual void setWordWrap(bool on);
    virtual void setUnderline(bool on);
    virtual void setItalic(bool on);
    virtual void setBold(bool on);

    const QString& getText() const { return m_text; }
    int getFontSize() const { return m_fontSize; }
    // The lines of text a window of count lines from first shows.
    static QString VisibleLines(const QString& text, int count, int first);

private:
    C_TItemTextSprite* TextSprite() const;
    void UpdateText();

    int m_fontSize = 0;
    int m_firstLine = 0;
    int m_lineCount = 0;
    QString m_text;
};
