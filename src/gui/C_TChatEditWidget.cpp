#include "gui/C_TChatEditWidget.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>

C_TChatEditWidget::C_TChatEditWidget(QWidget* parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &C_TChatEditWidget::limitCharacters);
    connect(this, &QTextEdit::textChanged, this, &C_TChatEditWidget::fitHeightToContent);
    fitHeightToContent();
    m_initialFormat = currentCharFormat();
}

void C_TChatEditWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const QString content = toPlainText().toHtmlEscaped();
    clear();
    setCurrentCharFormat(m_initialFormat);
    event->accept();
    emit ContentSent(content);
}

void C_TChatEditWidget::limitCharacters()
{
    const QString text = toPlainText();
    if (text.endsWith(QLatin1Char('\n'))) {
        // Return never reaches the edit: a line break at the end came with a
        // paste or a drop, and ends the message like Return would.
        clear();
        emit ContentSent(text.toHtmlEscaped());
        return;
    }
    if (text.size() <= kMaxCharacters)
        return;

    // The characters typed or pasted last, just before the cursor, are the
    // ones dropped, and the view keeps its place.
    const int excess = text.size() - kMaxCharacters;
    const int position = textCursor().position();
    const int scrollValue = verticalScrollBar()->value();
    const int from = qMax(0, position - excess);
    QString kept = text;
    kept.remove(from, position - from);
    if (kept.size() > kMaxCharacters)
        kept.truncate(kMaxCharacters);
    {
        // The replacement must not run this check again half-way.
        const QSignalBlocker blocker(this);
        setPlainText(kept);
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMin(from, kept.size()));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(scrollValue);
    fitHeightToContent();
}

void C_TChatEditWidget::fitHeightToContent()
{
    document()->setTextWidth(viewport()->width());
    m_fittedHeight = qRound(document()->size().height());
    updateGeometry();
}

QSize C_TChatEditWidget::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), m_fittedHeight);
}

void C_TChatEditWidget::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeightToContent();
}
