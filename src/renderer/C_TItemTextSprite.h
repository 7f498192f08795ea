#pragma once

#include <memory>

#include <QFont>
#include <QRectF>
#include <QString>

#include "renderer/C_TItemSprite.h"

// The sprite of a text item: its text inside a box of the sprite's size, in
// one font with an alignment, optional word wrap, underline, italic, bold and
// shadow, in the sprite's colour or its valid highlight colour. While the
// text or its view moves it is drawn with a copy of the font without
// antialiasing (the fast font), unless keep-font is set.
//
// Text space has its origin at the top-left corner of the box.
class C_TItemTextSprite : public C_TItemSprite
{
public:
    C_TItemTextSprite();
    ~C_TItemTextSprite() override;

    // The font is not owned; the fast font is a copy made here.
    void setFont(QFont* font);
    QFont* getFont() const { return m_font; }
    const QFont* getFastFont() const { return m_fastFont.get(); }
    // Font scale = size / the font's point size, truncated; nothing without a
    // font or with a font of no point size.
    void setFontSize(int size);
    int getFontScale() const { return m_fontScale; }
    void setText(const QString& text);
    const QString& getText() const { return m_text; }
    void setAlign(int alignment);
    int getAlign() const { return m_alignment; }
    void setWordWrap(bool on);
    int getWrapFlags() const { return m_wrapFlags; }
    void setUnderline(bool on);
    void setItalic(bool on);
    void setBold(bool on);
    void setKeepFont(bool on) { m_keepFont = on; }
    void setLayoutDirty() { m_layoutDirty = true; }
    bool isLayoutDirty() const { return m_layoutDirty; }
    void RebuildText();
    void setHighLight(bool on);
    bool isHighLightFlag() const { return m_highlight; }
    // Highlighted with a valid highlight colour.
    bool isHighLight() const { return m_highlight && m_highlightColor.isValid(); }
    // The box the text is laid out in: whole pixels of the sprite's size.
    QRectF TextBox() const;

    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    void RebuildTransform() override;
    void TransformVertices() override;

private:
    bool HasStyle() const { return m_underline || m_italic || m_bold; }
    void DrawInPixmap(C_TRendererPixmap* pixmap);

    QString m_text;
    QFont* m_font = nullptr;
    std::unique_ptr<QFont> m_fastFont;
    bool m_layoutDirty = true;
    int m_fontScale = 1;
    int m_alignment;
    int m_wrapFlags = 0;
    bool m_underline = false;
    bool m_italic = false;
    bool m_bold = false;
    bool m_highlight = false;
    bool m_keepFont = false;
};
