/*
 * Shows a date as label text, rewritten through one method whenever the date or the format
 * changes.
 */
#include "gui/C_TDateWidget.h"

C_TDateWidget::C_TDateWidget(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

C_TDateWidget::C_TDateWidget(const QDateTime& date, Format format, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
    , m_date(date)
{
    // m_format is still FormatNone, so this leaves the label empty. SetFormat() then writes the
    // date, unless FormatNone was asked for: an unchanged format returns early.
    _UpdateTextDisplay();
    SetFormat(format);
}

void C_TDateWidget::SetDate(const QDateTime& date)
{
    m_date = date;
    _UpdateTextDisplay();
}

void C_TDateWidget::SetFormat(Format format)
{
    if (format == m_format)
        return;
    m_format = format;
    _UpdateTextDisplay();
}

void C_TDateWidget::_UpdateTextDisplay()
{
    switch (m_format) {
    case FormatNone: clear(); break;
    case FormatTime: setText(m_date.toString(QStringLiteral("h:mm"))); break;
    case FormatDayAndTime: setText(m_date.toString(QStringLiteral("d MMMM - h:mm"))); break;
    default:
        // Every other value is one of the framework's own date formats.
        setText(m_date.toString(static_cast<Qt::DateFormat>(static_cast<int>(m_format))));
        break;
    }
}
