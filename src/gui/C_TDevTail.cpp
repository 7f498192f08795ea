#include "gui/C_TDevTail.h"

#include "gui/my_editText.h"
#include "manager/C_TMain.h"
#include "utils/I_TLog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QVBoxLayout>

namespace {

QPushButton* FixedButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(120, 30);
    return button;
}

QSpacerItem* Spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

C_TDevTail::C_TDevTail(QWidget* parent)
    : QWidget(parent)
    , m_text(new my_editText(this))
    , m_log(GetLogInterface())
{
    BuildForm();
    m_logTail->setChecked(false);
    qRegisterMetaType<QTextCursor>("QTextCursor");
    qRegisterMetaType<QTextFormat>("QTextFormat");

    auto* find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), parent != nullptr ? parent : this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &C_TDevTail::focusLineEdit);

    connect(&m_timer, &QTimer::timeout, this, &C_TDevTail::updatelog);
    m_timer.start(kHiddenPollMs);
}

void C_TDevTail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start(kShownPollMs);
}

void C_TDevTail::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.start(kHiddenPollMs);
}

void C_TDevTail::BuildForm()
{
    setObjectName(QStringLiteral("C_TDevTail"));
    setWindowTitle(QStringLiteral("Log"));
    resize(776, 149);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(3);
    column->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QFrame(frame);
    tools->setObjectName(QStringLiteral("horizontalFrame"));
    tools->setMaximumHeight(33);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setObjectName(QStringLiteral("horizontalLayout"));
    toolRow->setSpacing(2);
    toolRow->setContentsMargins(2, 3, 46, 0);
    m_logTail = new QRadioButton(tr("Tail"), tools);
    m_logTail->setObjectName(QStringLiteral("m_logTail"));
    m_logTail->setAutoExclusive(false);
    toolRow->addWidget(m_logTail);
    toolRow->addItem(Spacer());
    QPushButton* sessionStart =
        FixedButton(QStringLiteral("m_logSessionStart"), QStringLiteral("Session start"), tools);
    QPushButton* prevError = FixedButton(QStringLiteral("m_logPrevError"), QStringLiteral("Prev error"), tools);
    QPushButton* nextError = FixedButton(QStringLiteral("m_logNextError"), QStringLiteral("Next error"), tools);
    auto* nextWarning = new QPushButton(tr("Next warning"), tools);
    nextWarning->setObjectName(QStringLiteral("m_logNextWarning"));
    nextWarning->setMinimumSize(120, 30);
    auto* hide = new QPushButton(QStringLiteral("Hide"), tools);
    hide->setObjectName(QStringLiteral("m_logHideDevTool"));
    hide->setFixedHeight(30);
    for (QWidget* widget :
         {static_cast<QWidget*>(sessionStart), static_cast<QWidget*>(prevError), static_cast<QWidget*>(nextError),
          static_cast<QWidget*>(nextWarning), static_cast<QWidget*>(hide)})
        toolRow->addWidget(widget);
    toolRow->addItem(Spacer());
    column->addWidget(tools);

    auto* search = new QFrame(frame);
    search->setObjectName(QStringLiteral("framesearch"));
    search->setMaximumHeight(33);
    search->setFrameShape(QFrame::StyledPanel);
    search->setFrameShadow(QFrame::Raised);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    searchRow->setSpacing(2);
    searchRow->setContentsMargins(219, 3, 0, 0);
    searchRow->addItem(Spacer());
    m_logLineEdit = new QLineEdit(search);
    m_logLineEdit->setObjectName(QStringLiteral("m_logLineEdit"));
    m_logLineEdit->setFixedSize(120, 30);
    searchRow->addWidget(m_logLineEdit);
    QPushButton* searchButton = FixedButton(QStringLiteral("m_logSearch"), QStringLiteral("Search"), search);
    searchRow->addWidget(searchButton);
    searchRow->addItem(Spacer());
    auto* caseButton = new QRadioButton(QStringLiteral("Case sensitive"), search);
    caseButton->setObjectName(QStringLiteral("m_logCase"));
    caseButton->setAutoExclusive(false);
    auto* down = new QRadioButton(QStringLiteral("Down"), search);
    down->setObjectName(QStringLiteral("m_logCaseDown"));
    down->setChecked(true);
    m_logCaseUp = new QRadioButton(QStringLiteral("UP"), search);
    m_logCaseUp->setObjectName(QStringLiteral("m_logCaseUp"));
    searchRow->addWidget(caseButton);
    searchRow->addWidget(down);
    searchRow->addWidget(m_logCaseUp);
    column->addWidget(search);
    column->addWidget(m_text);

    connect(m_logTail, &QRadioButton::clicked, this, &C_TDevTail::tailclick);
    connect(sessionStart, &QPushButton::clicked, this, &C_TDevTail::sessionstartclick);
    connect(hide, &QPushButton::clicked, this, &C_TDevTail::loghidedevtoolclick);
    connect(nextError, &QPushButton::clicked, this, &C_TDevTail::nexterrorclick);
    connect(nextWarning, &QPushButton::clicked, this, &C_TDevTail::nextwarningclick);
    connect(prevError, &QPushButton::clicked, this, &C_TDevTail::preverrorclick);
    connect(m_logLineEdit, &QLineEdit::returnPressed, this, &C_TDevTail::searchclick);
    connect(searchButton, &QPushButton::clicked, this, &C_TDevTail::searchclick);
    connect(caseButton, &QRadioButton::clicked, this, &C_TDevTail::caseclick);
}

QString C_TDevTail::LinesToHtml(const QStringList& lines)
{
    QString html;
    for (const QString& line : lines) {
        QString text = line;
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // "&" too: a line that holds an entity shows it as written.
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"));
        if (text.contains(QLatin1String("&lt;WARNING&gt;")))
            text = QStringLiteral("<font color=\"#ff6600\">") + text + QStringLiteral("</font>");
        if (text.contains(QLatin1String("&lt;ERROR&gt;")))
            text = QStringLiteral("<font color=\"Red\">") + text + QStringLiteral("</font>");
        else if (text.contains(QLatin1String("--- InitLocal ---")))
            text = QStringLiteral("<font color=\"Green\">") + text + QStringLiteral("</font>");
        if (!html.isEmpty())
            html += QStringLiteral("<br>");
        html += text;
    }
    return html;
}

void C_TDevTail::updatelog()
{
    QStringList lines = m_log != nullptr ? m_log->TakeLastMessages() : QStringList();
    if (!isVisible()) {
        // Laid out only once seen: the newest lines the view would keep.
        for (const QString& line : lines)
            m_hiddenChars += line.size();
        m_hidden << lines;
        while (m_hiddenChars > my_editText::kMaxChars && m_hidden.size() > 1)
            m_hiddenChars -= m_hidden.takeFirst().size();
        return;
    }
    if (!m_hidden.isEmpty()) {
        lines = m_hidden + lines;
        m_hidden.clear();
        m_hiddenChars = 0;
    }
    UpdateTailMode();
    if (lines.isEmpty())
        return;
    // A block of the view is laid out whole: the lines go in blocks of
    // about kBlockChars characters each.
    QStringList block;
    int blockChars = 0;
    for (int index = 0; index < lines.size(); ++index) {
        block << lines.at(index);
        blockChars += lines.at(index).size();
        if (blockChars < kBlockChars && index + 1 < lines.size())
            continue;
        const QString html = LinesToHtml(block);
        if (m_tailMode)
            m_text->append_followed(html);
        else
            m_text->append_line(html);
        block.clear();
        blockChars = 0;
    }
}

void C_TDevTail::UpdateTailMode()
{
    const QScrollBar* bar = m_text->verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    const int cursor = m_text->textCursor().position();
    if (atBottom && !m_wasAtBottom && !m_tailMode) {
        tailclick();
        m_logTail->setChecked(m_tailMode);
    } else if (m_tailMode && (!atBottom || cursor < m_lastCursorPos)) {
        tailclick();
        m_logTail->setChecked(m_tailMode);
    }
    m_wasAtBottom = bar->value() == bar->maximum();
    m_lastCursorPos = m_text->textCursor().position();
}

void C_TDevTail::tailclick()
{
    m_tailMode = !m_tailMode;
    if (!m_tailMode)
        return;
    m_text->moveCursor(QTextCursor::End);
    QScrollBar* bar = m_text->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void C_TDevTail::LeaveTailMode()
{
    if (!m_tailMode)
        return;
    tailclick();
    m_logTail->setChecked(m_tailMode);
}

void C_TDevTail::focusLineEdit()
{
    m_logLineEdit->setFocus(Qt::ShortcutFocusReason);
}

void C_TDevTail::caseclick()
{
    m_caseSensitive = !m_caseSensitive;
}

void C_TDevTail::loghidedevtoolclick()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Show_hide_devtools();
}

void C_TDevTail::ShowCursorFromBottom()
{
    QScrollBar* bar = m_text->verticalScrollBar();
    bar->setValue(bar->maximum());
    m_text->ensureCursorVisible();
}

bool C_TDevTail::Find(const QString& text, bool backward, bool caseSensitive)
{
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    return m_text->find(text, flags);
}

void C_TDevTail::sessionstartclick()
{
    LeaveTailMode();
    if (!Find(QStringLiteral("--- InitLocal ---"), true, true))
        m_text->moveCursor(QTextCursor::Start);
    ShowCursorFromBottom();
}

void C_TDevTail::nexterrorclick()
{
    LeaveTailMode();
    if (Find(QStringLiteral("<ERROR>"), false, true))
        ShowCursorFromBottom();
}

void C_TDevTail::preverrorclick()
{
    LeaveTailMode();
    if (Find(QStringLiteral("<ERROR>"), true, true))
        ShowCursorFromBottom();
}

void C_TDevTail::nextwarningclick()
{
    LeaveTailMode();
    if (Find(QStringLiteral("<WARNING>"), false, true))
        ShowCursorFromBottom();
}

void C_TDevTail::searchclick()
{
    LeaveTailMode();
    if (Find(m_logLineEdit->text(), m_logCaseUp->isChecked(), m_caseSensitive))
        ShowCursorFromBottom();
}
