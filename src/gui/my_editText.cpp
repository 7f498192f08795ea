#include "gui/my_editText.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

my_editText::my_editText(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setMaximumBlockCount(kMaxBlocks);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Highlight, QColor(120, 120, 120, 255));
    setPalette(colours);
    setStyleSheet(
        QStringLiteral("QPlainTextEdit { background : rgb(210, 215, 225); font-size: 14px; font-family: Courier New}"));
}

void my_editText::append_followed(const QString& html)
{
    appendHtml(html);
    DropOldestPastBound();
}

void my_editText::append_line(const QString& html)
{
    m_scrollAllowed = false;
    appendHtml(html);
    DropOldestPastBound();
    m_scrollAllowed = true;
}

void my_editText::DropOldestPastBound()
{
    // The block limit also turned the undo history off: the removed text
    // is not kept for an undo. Positions only: moving a cursor by blocks
    // would lay out each block it passes; the first block kept is laid out.
    QTextDocument* text = document();
    const int characters = text->characterCount();
    if (characters <= kMaxChars)
        return;
    QTextBlock kept = text->firstBlock();
    while (characters - kept.position() > kMaxChars && kept.next().isValid())
        kept = kept.next();
    if (kept.position() == 0)
        return;
    QTextCursor cursor(text);
    cursor.setPosition(kept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void my_editText::scrollContentsBy(int dx, int dy)
{
    if (m_scrollAllowed)
        QPlainTextEdit::scrollContentsBy(dx, dy);
}
