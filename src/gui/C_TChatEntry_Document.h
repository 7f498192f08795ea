/*
 * Declares the entry for a document, which hands out its date and always counts as one chat line.
 */
#pragma once

#include "gui/C_TChatEntry.h"

#include <QPixmap>

class QLabel;

// A shared document: its picture (at most 150 pixels high) above a caption.
class C_TChatEntry_Document : public C_TChatEntry
{
    Q_OBJECT

public:
    // Upper limit for the height alone; the width follows from the picture's proportions.
    static constexpr int kMaxPictureHeight = 150;

    C_TChatEntry_Document(unsigned long long user, const QDateTime& date, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
    // Builds the entry with picture and caption already set; the other constructor leaves both
    // empty.
    C_TChatEntry_Document(const QPixmap& picture, const QString& text, unsigned long long user, const QDateTime& date,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_DOCUMENT; }
    unsigned long GetMessageCount() const override { return 1; }
    const QDateTime& GetDate() const override { return m_date; }

    void SetPixmap(const QPixmap& picture);
    QPixmap GetPixmap() const;
    void SetText(const QString& text);
    QString GetText() const;
    void SetTextColor(const QColor& color);
    QColor GetTextColor() const;

private:
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    // Set once by the constructor and only handed out by GetDate; no label shows it.
    QDateTime m_date;
};
