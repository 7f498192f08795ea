#pragma once

#include <QPixmap>
#include <QString>

// Exports of the table: the table script's part of an export, and the
// secrecy label that pictures taken off a room with a secrecy level carry.
class C_TTableExporter
{
public:
    // Tells the current package's script that its table is being exported
    // (its TExport), GUI thread only. The script's answer; true without a
    // script, as for a script that has nothing to add.
    static bool Export();

    // The label's font size and the pen's opacity for a picture.
    struct S_TWaterMarkStyle
    {
        int pointSize;
        int alpha;
    };

    // A copy of picture with label drawn once along its diagonal, from the
    // left edge one line height down to the lower right corner, in
    // translucent grey Arial (the system's substitute where Arial is
    // missing). An empty label, a null picture or one too small to hold a
    // line gives the copy unchanged.
    static QPixmap WaterMark(const QString& label, const QPixmap& picture);
    // The label's style for a picture whose larger side is side pixels.
    static S_TWaterMarkStyle WaterMarkStyle(int side);
    // The translated, upper-case label of a secrecy level (1 restricted, 2
    // confidential, 3 secret); empty for any other level.
    static QString SecrecyLabel(int level);
};
