/*
 * Lays out one event line as a grid row, the icon left and a text browser right. The two longer
 * constructors delegate to the first, which makes both child widgets, and then fill them through
 * SetText and SetPixmap. A click in the browser leaves as the entry's own signal.
 */
#include "gui/C_TChatEntry_Notification.h"

#include "gui/C_TChatContentBrowser.h"

#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kIconSide = 32;

} // namespace

C_TChatEntry_Notification::C_TChatEntry_Notification(unsigned long long user, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry(user, parent, flags)
{
    auto* entryLayout = new QGridLayout(this);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    // Made without parent: addWidget below gives it to this entry, because the layout is already
    // installed here.
    m_iconLabel = new QLabel(nullptr);
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_browser = NewEntryContentBrowser();
    m_browser->setAlignment(Qt::AlignBottom);
    entryLayout->addWidget(m_iconLabel, 0, 0);
    entryLayout->addWidget(m_browser, 0, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // User and table mark are read at the click, so a mark set after construction is still
    // reported.
    connect(m_browser, &C_TChatContentBrowser::clicked, this, [this] { emit clicked(GetUser(), IsTable()); });
}

C_TChatEntry_Notification::C_TChatEntry_Notification(const QPixmap& icon, const QString& text, unsigned long long user,
                                                     QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Notification(user, parent, flags)
{
    SetText(text);
    SetPixmap(icon);
}

C_TChatEntry_Notification::C_TChatEntry_Notification(const QPixmap& icon, const QString& text, unsigned long long user,
                                                     const QDateTime& date, C_TDateWidget::Format /*format*/,
                                                     QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Notification(user, parent, flags)
{
    // The time becomes part of the text, so a later SetDate changes GetDate but not what is shown.
    SetText(text + QStringLiteral(" - ") + date.toString(QStringLiteral("hh:mm")));
    SetPixmap(icon);
    m_date = date;
}

void C_TChatEntry_Notification::SetText(const QString& text)
{
    // The text is taken as HTML, so callers escape names and other foreign text first.
    m_browser->setHtml(text + QStringLiteral("<br>"));
}

QString C_TChatEntry_Notification::GetText() const
{
    return m_browser->toPlainText();
}

void C_TChatEntry_Notification::SetPixmap(const QPixmap& icon)
{
    // A null icon skips the scaling and leaves the label empty. Others fit a 32 pixel square in
    // proportion: 64 by 32 becomes 32 by 16.
    m_iconLabel->setPixmap(icon.isNull() ? icon : icon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio));
}

QPixmap C_TChatEntry_Notification::GetPixmap() const
{
    return m_iconLabel->pixmap(Qt::ReturnByValue);
}

void C_TChatEntry_Notification::SetColors(const QColor& text, const QColor& background)
{
    m_browser->setStyleSheet(QStringLiteral("background-color:") + background.name() + QStringLiteral(";color:")
                             + text.name());
    m_textColor = text;
}

void C_TChatEntry_Notification::SetTextColor(const QColor& color)
{
    m_browser->setAttribute(Qt::WA_TranslucentBackground);
    // This replaces the whole style sheet, so a background given by SetColors goes with it.
    m_browser->setStyleSheet(QStringLiteral("color:") + color.name());
    m_textColor = color;
}
