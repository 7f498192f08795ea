#include "gui/my_editText.h"

#include <QPalette>

my_editText::my_editText(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setMaximumBlockCount(5000);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Highlight, QColor(120, 120, 120, 255));
    setPalette(colours);
    setStyleSheet(
        QStringLiteral("QPlainTextEdit { background : rgb(210, 215, 225); font-size: 14px; font-family: Courier New}"));
}

void my_editText::append_line(const QString& html)
{
    m_scrollAllowed = false;
    appendHtml(html);
    m_scrollAllowed = true;
}

void my_editText::scrollContentsBy(int dx, int dy)
{
    if (m_scrollAllowed)
        QPlainTextEdit::scrollContentsBy(dx, dy);
}
