#pragma once

#include <QPlainTextEdit>

// The read-only text view of the log tail. append_line adds a block without
// moving the view: while it appends, the view refuses to scroll, so a reader
// looking at older lines keeps them in place. Holds at most 5000 blocks.
class my_editText : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit my_editText(QWidget* parent = nullptr);

    void append_line(const QString& html);

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    bool m_scrollAllowed = true;
};
