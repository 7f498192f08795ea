#pragma once

#include "gui/C_TDateWidget.h"

#include <QColor>
#include <QWidget>

class C_TChatContentBrowser;
class QVBoxLayout;

// The painted speech balloon of a chat line: a rounded body with a small tail
// on the speaker's side (top left for others, bottom right for the local
// user), the line's HTML and, under it, an optional time.
class C_TBubbleWidget : public QWidget
{
    Q_OBJECT

public:
    enum Origin : int
    {
        OriginLeft = 0,
        OriginRight = 1,
    };

    explicit C_TBubbleWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TBubbleWidget(const QString& content, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TBubbleWidget(const QString& content, const QDateTime& date, C_TDateWidget::Format format,
                    QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void SetContent(const QString& content);
    // Callers put their own separator ("<br>") in front.
    void AppendContent(const QString& content);
    void SetOrigin(Origin origin);
    void SetBubbleColor(const QColor& color);
    void SetTextColor(const QColor& color);
    void SetDate(const QDateTime& date);
    void SetDateFormat(C_TDateWidget::Format format);

    const QString& GetContent() const { return m_content; }
    const QColor& GetBubbleColor() const { return m_bubbleColor; }
    const QDateTime& GetDate() const;
    Origin GetOrigin() const { return m_origin; }
    C_TDateWidget::Format GetDateFormat() const;
    const QColor& GetTextColor() const { return m_textColor; }
    C_TChatContentBrowser* GetUnderlyingTextBrowser() const { return m_browser; }
    C_TDateWidget* GetDateLabel() const { return m_dateLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    C_TChatContentBrowser* m_browser = nullptr;
    C_TDateWidget* m_dateLabel = nullptr;
    QString m_content;
    Origin m_origin = OriginLeft;
    QColor m_bubbleColor = Qt::white;
    QColor m_textColor;
};
