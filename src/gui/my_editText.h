#pragma once

#include <QPlainTextEdit>

// The read-only text view of the log tail. append_line adds a block without
// moving the view: while it appends, the view refuses to scroll, so a reader
// looking at older lines keeps them in place. Holds at most kMaxBlocks blocks
// and kMaxChars characters (some ten thousand lines of the client's own, or
// the last seconds of a table's package writing lines of thousands of
// characters as often as it may): past either bound the oldest blocks go.
// Every block is laid out, its layout many times the size of its text, so
// the characters bound the view's memory. A block longer than kMaxChars
// alone stays whole.
class my_editText : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMaxBlocks = 5000;
    static constexpr int kMaxChars = 1024 * 1024;

    explicit my_editText(QWidget* parent = nullptr);

    // Appends the block and lets the view follow, as appendHtml does.
    void append_followed(const QString& html);
    void append_line(const QString& html);

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    void DropOldestPastBound();

    bool m_scrollAllowed = true;
};
