/*
 * Keeps the full text and the window of lines on the object and hands only the visible lines to a
 * text sprite. Init creates and fills that sprite; setText and setRange change the stored values
 * and push them again through UpdateText. The font and style setters act on the sprite alone, so
 * they need Init to have run. UpdateVisual then decides whether the text is large enough on screen
 * to be shown.
 */
#include "renderer/C_TSceneObjectText.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemTextSprite.h"
#include "renderer/C_TScene.h"

namespace {

constexpr int kFirstUnscaledScene = 54;

QString WithoutBell(QString text)
{
    return text.remove(QChar(0x0007));
}

} // namespace

C_TItemTextSprite* C_TSceneObjectText::TextSprite() const
{
    // The cast is unchecked, so m_sprite must be null or hold a C_TItemTextSprite.
    return static_cast<C_TItemTextSprite*>(m_sprite.get());
}

QString C_TSceneObjectText::VisibleLines(const QString& text, int count, int first)
{
    if (count <= 0)
        return text;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int n = static_cast<int>(lines.size());
    // Past this check n - count is at least 1, so start cannot be negative.
    if (n - count <= 0)
        return text;
    // A negative first line counts as the first.
    const int start = std::min(std::max(first, 0), n - count);
    // A window beyond the end is pulled back to stay full: with 5 lines, count 2 and first 9,
    // start is min(9, 3) = 3 and the last two lines show.
    return lines.mid(start, count).join(QLatin1Char('\n'));
}

bool C_TSceneObjectText::Init(QFont* font, QSizeF size, const QString& text)
{
    OnCreate();
    // Each side falls back on its own: a size of 0 by 40 becomes 256 by 40.
    const double width = size.width() == 0 ? kDefaultWidth : size.width();
    const double height = size.height() == 0 ? kDefaultHeight : size.height();
    SetSize(width, height);
    setNaturalSize(width, height);
    m_text = WithoutBell(text);

    auto sprite = std::make_unique<C_TItemTextSprite>();
    if (getScene() && getScene()->getLayer() >= kFirstUnscaledScene)
        sprite->setKeepFont(true);
    sprite->Init(4);
    sprite->setFont(font);
    sprite->setSize(width, height);
    sprite->setText(VisibleLines(m_text, m_lineCount, m_firstLine));
    AdoptSprite(std::move(sprite));
    if (getLinkedTo() && getLinkedTo()->getSprite())
        m_sprite->setLinkedTo(getLinkedTo()->getSprite());
    // Docking is applied again here because it takes the size the sprite reports once its text is
    // set.
    if (getDocking() != DK_None && getScene()) {
        setDocking(getDocking(), static_cast<int>(m_sprite->getWidth()), static_cast<int>(m_sprite->getHeight()));
        UpdateVisual();
    }
    return true;
}

void C_TSceneObjectText::UpdateText()
{
    // Without a sprite nothing is lost: Init reads the same three members.
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setText(VisibleLines(m_text, m_lineCount, m_firstLine));
}

void C_TSceneObjectText::setText(const QString& text)
{
    const QString clean = WithoutBell(text);
    // Compared after cleaning, so a text that differs only in BEL characters leaves the sprite
    // alone.
    if (clean == m_text)
        return;
    m_text = clean;
    UpdateText();
}

void C_TSceneObjectText::setRange(int count, int first)
{
    if (count == m_lineCount && first == m_firstLine)
        return;
    m_lineCount = count;
    m_firstLine = first;
    UpdateText();
}

void C_TSceneObjectText::setFontSize(int size)
{
    m_fontSize = size;
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setFontSize(size);
}

void C_TSceneObjectText::setFont(QFont* font)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setFont(font);
}

void C_TSceneObjectText::setAlign(int align)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setAlign(align);
}

void C_TSceneObjectText::setWordWrap(bool on)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setWordWrap(on);
}

void C_TSceneObjectText::setUnderline(bool on)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setUnderline(on);
}

void C_TSceneObjectText::setItalic(bool on)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setItalic(on);
}

void C_TSceneObjectText::setBold(bool on)
{
    if (C_TItemTextSprite* sprite = TextSprite())
        sprite->setBold(on);
}

bool C_TSceneObjectText::UpdateVisual()
{
    C_TItemTextSprite* sprite = TextSprite();
    if (!sprite)
        return false;
    if (!PushState(false))
        return false;
    bool readable = true;
    if (!isNoScaleRender()) {
        // A font sized in points has no pixel size (-1): it is not judged here.
        const QFont* font = sprite->getFont();
        const C_TCamera* camera = getScene() ? getScene()->getCamera() : nullptr;
        const double scale = camera ? camera->getScale() : 1.0;
        // A 12 pixel font at scale 0.4 comes to 4.8 pixels and is hidden; at 0.5 it comes to 6 and
        // stays.
        readable = font == nullptr || font->pixelSize() <= 0 || font->pixelSize() * scale >= kMinReadablePixels;
    }
    sprite->setVisible(readable && isVisible());
    return true;
}
