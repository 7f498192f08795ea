#pragma once

#include <QTextCharFormat>
#include <QTextEdit>

// The input of a chat window: as high as its text, sends on Return or Enter
// (never a line break), and never holds more than 1024 characters.
class C_TChatEditWidget : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMaxCharacters = 1024;

    explicit C_TChatEditWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    // The typed text, HTML-escaped; may be empty.
    void ContentSent(QString content);

public slots:
    void limitCharacters();
    void fitHeightToContent();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_fittedHeight = 0;
    QTextCharFormat m_initialFormat;
};
