#include "gui/C_TEditText.h"

#include "global/UIActionIds.h"
#include "gui/C_TUIAction.h"
#include "gui/Vorlequin.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

C_TEditText::C_TEditText(QWidget* parent, Vorlequin* mainWindow)
    : QFrame(parent)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("edittext"));
    resize(258, 304);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(2);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);
    EditTextCloseButton = new QToolButton(this);
    EditTextCloseButton->setObjectName(QStringLiteral("EditTextCloseButton"));
    gridLayout->addWidget(EditTextCloseButton, 0, 1);
    MobileEditText = new QTextEdit(this);
    MobileEditText->setObjectName(QStringLiteral("MobileEditText"));
    gridLayout->addWidget(MobileEditText, 1, 0, 1, 2);
    retranslateUi();

    connect(MobileEditText, &QTextEdit::textChanged, this, [this] { OnEditTextChanged(); });
    connect(EditTextCloseButton, &QToolButton::clicked, this, [this] { OnCloseClicked(); });
}

void C_TEditText::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("edittext", "Frame"));
    label->setText(QCoreApplication::translate("edittext", "Edit your text"));
    EditTextCloseButton->setText(QString());
}

void C_TEditText::StartEdit(const QString& text)
{
    show();
    MobileEditText->clear();
    MobileEditText->insertPlainText(text);
    MobileEditText->setFocus(Qt::OtherFocusReason);
    m_lastText = MobileEditText->toPlainText();
    QEvent request(QEvent::RequestSoftwareInputPanel);
    QCoreApplication::sendEvent(MobileEditText, &request);
    m_editing = true;
}

void C_TEditText::EndEdit()
{
    hide();
    m_lastText.clear();
    m_editing = false;
}

void C_TEditText::SetText(const QString& text)
{
    MobileEditText->setText(text);
    MobileEditText->setFocus(Qt::OtherFocusReason);
}

QString C_TEditText::GetText() const
{
    return MobileEditText->toPlainText();
}

void C_TEditText::OnEditTextChanged()
{
    if (!m_editing)
        return;
    const QString text = MobileEditText->toPlainText();
    if (text == m_lastText)
        return;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > MaxTextBytes) {
        LOG_WARNING(CORVALE_FUNC
                    + QStringLiteral(" > text of %1 bytes not sent (at most %2)").arg(utf8.size()).arg(MaxTextBytes));
        return;
    }
    m_lastText = text;
    if (m_mainWindow != nullptr)
        m_mainWindow->CallAction(C_TUIAction(UIACTION_EDIT_TEXT_CHANGED).Add(utf8).Bytes());
}

void C_TEditText::OnCloseClicked()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->CallAction(C_TUIAction(UIACTION_END_KEYBOARD_EDIT).Bytes());
}
