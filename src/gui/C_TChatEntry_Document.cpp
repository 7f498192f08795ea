/*
 * Stacks a picture label above a word-wrapped caption, both centred. The full constructor
 * delegates to the short one, which builds the labels, and then fills them. Text and picture live
 * only in the labels, and the getters read them back from there.
 */
#include "gui/C_TChatEntry_Document.h"

#include <QLabel>
#include <QVBoxLayout>

C_TChatEntry_Document::C_TChatEntry_Document(unsigned long long user, const QDateTime& date, QWidget* parent,
                                             Qt::WindowFlags flags)
    : C_TChatEntry(user, parent, flags)
    , m_date(date)
{
    auto* entryLayout = new QVBoxLayout(this);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setAlignment(Qt::AlignCenter);
    // The labels start without a parent; adding them to the layout below makes them children of
    // this entry.
    m_textLabel = new QLabel(nullptr);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_pictureLabel = new QLabel(nullptr);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    entryLayout->addWidget(m_pictureLabel);
    entryLayout->addWidget(m_textLabel);
}

C_TChatEntry_Document::C_TChatEntry_Document(const QPixmap& picture, const QString& text, unsigned long long user,
                                             const QDateTime& date, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Document(user, date, parent, flags)
{
    SetText(text);
    SetPixmap(picture);
}

// Shrinks tall pictures and never enlarges small ones: 800x600 becomes 200x150, while 150 pixels
// or less stay as they are. The width has no limit of its own. A null picture has height 0 and is
// passed on as it is.
void C_TChatEntry_Document::SetPixmap(const QPixmap& picture)
{
    if (picture.height() > kMaxPictureHeight)
        m_pictureLabel->setPixmap(picture.scaledToHeight(kMaxPictureHeight, Qt::FastTransformation));
    else
        m_pictureLabel->setPixmap(picture);
}

// Returns the picture as shown, so a tall one comes back already reduced.
QPixmap C_TChatEntry_Document::GetPixmap() const
{
    return m_pictureLabel->pixmap(Qt::ReturnByValue);
}

void C_TChatEntry_Document::SetText(const QString& text)
{
    m_textLabel->setText(text);
}

QString C_TChatEntry_Document::GetText() const
{
    return m_textLabel->text();
}

void C_TChatEntry_Document::SetTextColor(const QColor& color)
{
    QPalette palette = m_textLabel->palette();
    palette.setBrush(QPalette::All, m_textLabel->foregroundRole(), QBrush(color, Qt::SolidPattern));
    m_textLabel->setPalette(palette);
}

QColor C_TChatEntry_Document::GetTextColor() const
{
    return m_textLabel->palette().brush(m_textLabel->foregroundRole()).color();
}
