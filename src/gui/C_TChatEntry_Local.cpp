/*
 * Puts a bold, underlined text and a date side by side in one row. Each longer constructor
 * delegates to the next shorter one, so browser and date label exist before text, date and format
 * are set.
 */
#include "gui/C_TChatEntry_Local.h"

#include "gui/C_TChatContentBrowser.h"

#include <QHBoxLayout>

C_TChatEntry_Local::C_TChatEntry_Local(QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry(0, parent, flags)
{
    auto* entryLayout = new QHBoxLayout(this);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = NewEntryContentBrowser();
    QFont font = m_browser->font();
    font.setUnderline(true);
    font.setWeight(QFont::Bold);
    m_browser->setFont(font);
    m_dateLabel = new C_TDateWidget(nullptr);
    m_dateLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    entryLayout->addWidget(m_browser);
    entryLayout->addWidget(m_dateLabel);
}

C_TChatEntry_Local::C_TChatEntry_Local(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Local(parent, flags)
{
    SetText(text);
}

C_TChatEntry_Local::C_TChatEntry_Local(const QString& text, const QDateTime& date, C_TDateWidget::Format format,
                                       QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Local(text, parent, flags)
{
    SetDate(date);
    SetDateFormat(format);
}

void C_TChatEntry_Local::SetText(const QString& text)
{
    // The tags are added here, so callers pass the text without them; GetText returns plain text,
    // again without them.
    m_browser->setHtml(QStringLiteral("<strong><u>") + text + QStringLiteral("</u></strong>"));
}

QString C_TChatEntry_Local::GetText() const
{
    return m_browser->toPlainText();
}

void C_TChatEntry_Local::SetTextColor(const QColor& color)
{
    // The style sheet receives the colour as #rrggbb, red being "color:#ff0000", so alpha is lost
    // there; m_textColor keeps the colour as given.
    m_browser->setStyleSheet(QStringLiteral("color:") + color.name());
    m_textColor = color;
}
