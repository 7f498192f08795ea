#pragma once

#include <QDateTime>
#include <QLabel>

// A label showing a stored date in one of a few formats: the framework's date
// formats by value, nothing (9), the time alone (10) or day, month and time (11).
class C_TDateWidget : public QLabel
{
    Q_OBJECT

public:
    enum Format : int
    {
        FormatNone = 9,
        FormatTime = 10,
        FormatDayAndTime = 11,
    };

    explicit C_TDateWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TDateWidget(const QDateTime& date, Format format, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::WindowFlags());

    void SetDate(const QDateTime& date);
    void SetFormat(Format format);
    const QDateTime& GetDate() const { return m_date; }
    Format GetFormat() const { return m_format; }

private:
    void _UpdateTextDisplay();

    QDateTime m_date;
    Format m_format = FormatNone;
};
