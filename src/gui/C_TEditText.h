#pragma once

#include <QFrame>
#include <QString>

class QGridLayout;
class QLabel;
class QTextEdit;
class QToolButton;
class Vorlequin;

// The small framed editor in which the user types the text of a board item
// edited with the virtual keyboard. While it edits, every change of the text
// goes to the core whole as UI action 76; its close button asks the core to
// end the editing (UI action 78), which comes back as EndEdit.
class C_TEditText : public QFrame
{
public:
    C_TEditText(QWidget* parent, Vorlequin* mainWindow);

    // UI action 76 counts the text's UTF-8 bytes in 16 bits: a longer text
    // is not sent at all rather than cut.
    static constexpr int MaxTextBytes = 65535;

    void StartEdit(const QString& text);
    void EndEdit();
    void SetText(const QString& text);
    QString GetText() const;
    bool IsEditing() const { return m_editing; }

    void OnEditTextChanged();
    void OnCloseClicked();
    void retranslateUi();

    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QToolButton* EditTextCloseButton = nullptr;
    QTextEdit* MobileEditText = nullptr;

private:
    Vorlequin* m_mainWindow = nullptr;
    bool m_editing = false;
    QString m_lastText;
};
