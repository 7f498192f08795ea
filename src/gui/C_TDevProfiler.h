#pragma once

#include "gui/A_TTreeHandler.h"

#include <QVector>

class QPushButton;

// The "PROFILER" panel: its button asks the running package to start or
// stop profiling (platform call-back "SetProfiling"), and it shows what the
// package reports: one row per function report under "Function list", and
// the frames it opens and closes as a tree under "Call stack". Reports are
// shown as they come, unchecked; closes beyond the opens first close the
// root, then do nothing. GUI thread only.
class C_TDevProfiler : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TDevProfiler(QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    bool Profiling() const { return m_profiling; }
    QPushButton* StartButton() const { return m_startBt; }

public slots:
    void onClick(QTreeWidgetItem* item, int column) override;
    // Numbers are shown cut to their low 16 bits.
    void TAddProfilerInfo(const QString& name, unsigned int count, unsigned int time, unsigned int unused = 0);
    void TAddStack(const QString& name);
    void TCloseStack(unsigned int time);
    void toggleProfiler();

private:
    void initialize();

    QString m_title = QStringLiteral("PROFILER");
    QPushButton* m_startBt = nullptr;
    bool m_profiling = false;
    // The open frames, innermost last; the "Call stack" root at the bottom.
    QVector<QTreeWidgetItem*> m_openStack;
};
