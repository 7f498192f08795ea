#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class I_TLog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class my_editText;

// The "LOG" panel: shown, every 100 ms it appends what the process log wrote since
// its last visit, escaped so that a line's markup shows as text, warnings
// orange, errors red and the start of a script session green. Tail mode
// keeps the newest lines in view; it turns itself on when the reader
// scrolls to the end and off when he scrolls up or clicks into older text.
// Buttons jump to the session start and between errors and warnings; the
// search field finds text either way. GUI thread only; the log outlives it.
class C_TDevTail : public QWidget
{
    Q_OBJECT

public:
    explicit C_TDevTail(QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    my_editText* Text() const { return m_text; }
    bool TailMode() const { return m_tailMode; }

    // The HTML of one refresh: lines escaped, coloured, joined by "<br>".
    static QString LinesToHtml(const QStringList& lines);

    // The log's new lines are taken every 100 ms while the tail is seen;
    // hidden, only often enough that the log's bounded list of recent lines
    // never overflows, and kept aside up to what the view would keep, so the
    // tail still shows them once opened and lays out nothing before.
    static constexpr int kShownPollMs = 100;
    static constexpr int kHiddenPollMs = 2000;
    // The characters of lines one block of the view takes (a line of the
    // log holds at most C_TLogFile::kMaxLineChars).
    static constexpr int kBlockChars = 64 * 1024;
    int PollMs() const { return m_timer.interval(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public slots:
    void tailclick();
    void sessionstartclick();
    void loghidedevtoolclick();
    void nexterrorclick();
    void nextwarningclick();
    void preverrorclick();
    void searchclick();
    void caseclick();
    void updatelog();
    void focusLineEdit();

private:
    void BuildForm();
    void LeaveTailMode();
    void UpdateTailMode();
    // Scrolls to the very end, then back just enough to show the cursor,
    // so a hit above the view lands at its top edge.
    void ShowCursorFromBottom();
    bool Find(const QString& text, bool backward, bool caseSensitive);

    QRadioButton* m_logTail = nullptr;
    QLineEdit* m_logLineEdit = nullptr;
    QRadioButton* m_logCaseUp = nullptr;
    bool m_tailMode = false;
    bool m_caseSensitive = false;
    bool m_wasAtBottom = false;
    int m_lastCursorPos = 0;
    my_editText* m_text = nullptr;
    // The lines taken while hidden, oldest first, and their characters.
    QStringList m_hidden;
    qint64 m_hiddenChars = 0;
    I_TLog* m_log = nullptr;
    QTimer m_timer;
    QString m_title = QStringLiteral("LOG");
};
