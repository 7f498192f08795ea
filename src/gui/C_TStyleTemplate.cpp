/*
 * Reads a template line by line in a single pass: definitions go into the variable map, and other
 * lines are substituted, font-scaled and appended to the output. Because of the single pass, a
 * variable must be defined above the lines that use it.
 */
#include "gui/C_TStyleTemplate.h"

#include <QStringList>

namespace {

const QString kThemePathVariable = QStringLiteral("@THEME_PATH@");
const QString kMacEnding = QStringLiteral("_MAC@");
const QString kFontSize = QStringLiteral("font-size:");
const QString kPixels = QStringLiteral("px");

// A definition line sets one variable; a malformed one (no "=", or several)
// sets nothing.
void Define(const QString& line, C_TStyleTemplate::T_Variables& variables)
{
    const QStringList parts = line.split(QLatin1Char('='));
    if (parts.size() != 2)
        return;
    QString name = parts.at(0).trimmed();
    // "@BG_MAC@" is stored as "@BG@", replacing a value defined earlier under that name.
    if (name.endsWith(kMacEnding)) {
        name.remove(kMacEnding);
        name += QLatin1Char('@');
    }
    variables.insert(name, parts.at(1).trimmed());
}

} // namespace

int C_TStyleTemplate::ScaledSize(int size)
{
    // Single precision on purpose: it decides the truncation at 25 (22) and 50 (44).
    return static_cast<int>(static_cast<float>(size) * 0.88F);
}

QString C_TStyleTemplate::ScaleFontSize(const QString& line)
{
    const int start = line.indexOf(kFontSize);
    if (start < 0)
        return line;
    const int from = start + kFontSize.size();
    const int end = line.indexOf(kPixels, from);
    if (end < 0)
        return line;
    // The text is kept untrimmed because it is also the search text below: "font-size: 12px" gives
    // " 12", which becomes "10" (10.56 truncated), so the line reads "font-size:10px".
    const QString sizeText = line.mid(from, end - from);
    // "font-size:px" names no size; replacing the empty text would put the
    // size between every two characters of the line.
    if (sizeText.isEmpty())
        return line;
    bool ok = false;
    int size = sizeText.trimmed().toInt(&ok);
    if (!ok)
        size = 0;
    QString scaled = line;
    scaled.replace(sizeText, QString::number(ScaledSize(size)));
    return scaled;
}

QString C_TStyleTemplate::Build(const QByteArray& bytes, const QString& themePath, T_Variables& variables)
{
    // Cutting at the first NUL keeps anything after it out of the style sheet.
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));

    variables.clear();
    variables.insert(kThemePathVariable, themePath);

    QString output;
    output.reserve(text.size());
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1Char('@'))) {
            Define(line, variables);
            continue;
        }
        if (line.contains(QLatin1Char('@'))) {
            // Replacements build on one another: a value that contains a variable sorting later in
            // the map is expanded too, one that sorts earlier is not.
            for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
                line.replace(it.key(), it.value());
        }
        output += ScaleFontSize(line);
        output += QLatin1Char('\n');
    }
    return output;
}
