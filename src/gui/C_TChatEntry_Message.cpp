/*
 * Shows a chat line without a bubble: icon and name in a header row, the text below the name. The
 * constructors delegate down to the first, which builds the widgets and sets the content, before
 * name, icon and date are filled in. The HTML is kept in m_content beside the browser's document,
 * so SetContent and AppendContent have to update both, along with the message count.
 */
#include "gui/C_TChatEntry_Message.h"

#include "manager/C_TMain.h"

#include "gui/C_TChatContentBrowser.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Side in pixels of the square that the sender's icon is fitted into.
constexpr int kMessageIconSide = 32;

} // namespace

C_TChatEntry_Message::C_TChatEntry_Message(const QString& content, unsigned long long user, QWidget* parent,
                                           Qt::WindowFlags flags)
    : C_TChatEntry(user, parent, flags)
{
    m_layout = new QGridLayout(this);
    m_layout->setAlignment(Qt::AlignLeft);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_userLabel = new QLabel(this);
    // A user name is the user's own choice: it shows as text.
    m_userLabel->setTextFormat(Qt::PlainText);
    m_userLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_browser = NewEntryContentBrowser();
    // heightForWidth adds the document margin to the text height, so zero here removes that extra
    // space as well as the inset of the text.
    m_browser->document()->setDocumentMargin(0);
    m_layout->addWidget(m_iconLabel, 0, 0);
    m_layout->addWidget(m_userLabel, 0, 1);
    // Column 1 puts the text under the name, leaving the space under the icon free.
    m_layout->addWidget(m_browser, 1, 1);
    connect(m_browser, &C_TChatContentBrowser::clicked, this, [this] { emit clicked(GetUser(), IsTable()); });
    SetContent(content);
}

C_TChatEntry_Message::C_TChatEntry_Message(const QString& content, unsigned long long user, const QPixmap& icon,
                                           const QString& userName, QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Message(content, user, parent, flags)
{
    SetUsername(userName);
    SetIcon(icon);
    SetHeaderEnabled(true);
}

C_TChatEntry_Message::C_TChatEntry_Message(const QString& content, unsigned long long user, const QDateTime& date,
                                           QWidget* parent, Qt::WindowFlags flags)
    : C_TChatEntry_Message(content, user, parent, flags)
{
    m_date = date;
}

C_TChatEntry_Message::C_TChatEntry_Message(const QString& content, unsigned long long user, const QPixmap& icon,
                                           const QString& userName, const QDateTime& date, QWidget* parent,
                                           Qt::WindowFlags flags)
    : C_TChatEntry_Message(content, user, icon, userName, parent, flags)
{
    m_date = date;
}

// Replaces text and stored HTML and sets the count back to one, dropping the lines merged before.
// The height logged is the entry's at this moment, which a later layout pass may still change.
void C_TChatEntry_Message::SetContent(const QString& content)
{
    m_browser->setHtml(content);
    m_content = content;
    m_messageCount = 1;
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Chat height : %1").arg(height()));
}

// Inserts at the end of the document through a cursor of its own, so the earlier text is not
// parsed again. With content "a" and a count of 1, appending "b" for one line gives "a<br>b" and
// 2.
void C_TChatEntry_Message::AppendContent(const QString& text, unsigned long count)
{
    const QString added = QStringLiteral("<br>") + text;
    QTextCursor cursor(m_browser->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(added);
    m_content += added;
    m_messageCount += count;
}

// Adds or removes only the two labels. The browser keeps its cell in row 1, so unlike in the
// balloon entry no content has to move.
void C_TChatEntry_Message::SetHeaderEnabled(bool enabled)
{
    if (enabled == m_headerEnabled)
        return;
    if (enabled) {
        m_layout->addWidget(m_iconLabel, 0, 0);
        m_layout->addWidget(m_userLabel, 0, 1);
    } else {
        m_layout->removeWidget(m_iconLabel);
        m_layout->removeWidget(m_userLabel);
    }
    // Removing a widget from a layout does not hide it, so visibility is set separately.
    m_iconLabel->setVisible(enabled);
    m_userLabel->setVisible(enabled);
    updateGeometry();
    m_headerEnabled = enabled;
}

void C_TChatEntry_Message::SetUsername(const QString& name)
{
    m_userLabel->setText(name);
}

QString C_TChatEntry_Message::GetUsername() const
{
    return m_userLabel->text();
}

// Keeps the proportions, so 64x48 becomes 32x24, and enlarges smaller icons too. A null icon skips
// the scaling and leaves the label empty.
void C_TChatEntry_Message::SetIcon(const QPixmap& icon)
{
    m_iconLabel->setPixmap(
        icon.isNull() ? icon
                      : icon.scaled(kMessageIconSide, kMessageIconSide, Qt::KeepAspectRatio, Qt::FastTransformation));
}

QPixmap C_TChatEntry_Message::GetIcon() const
{
    return m_iconLabel->pixmap(Qt::ReturnByValue);
}

void C_TChatEntry_Message::SetUsernameColor(const QColor& color)
{
    QPalette labelPalette = m_userLabel->palette();
    // Covers the active, inactive and disabled groups, so the name does not change colour with the
    // window's state.
    labelPalette.setBrush(QPalette::All, m_userLabel->foregroundRole(), QBrush(color, Qt::SolidPattern));
    m_userLabel->setPalette(labelPalette);
}

QColor C_TChatEntry_Message::GetUsernameColor() const
{
    return m_userLabel->palette().brush(m_userLabel->foregroundRole()).color();
}

void C_TChatEntry_Message::SetTextColor(const QColor& color)
{
    // Only #rrggbb reaches the style sheet, without alpha; the full colour is kept in m_textColor.
    m_browser->setStyleSheet(QStringLiteral("color:") + color.name());
    m_textColor = color;
}
