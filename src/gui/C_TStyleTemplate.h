#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Turns a theme's style sheet template into a Qt style sheet.
//
// A line starting with "@" defines a variable ("@NAME@ = value") and is never
// output; a "_MAC@" ending names the plain variable, and a later definition
// wins. Every other line gets the variables known above it replaced (once
// each, in name order) and its first pixel font size scaled down to 88 %, the
// size the theme's pixel sizes were drawn for.
class C_TStyleTemplate
{
public:
    using T_Variables = QMap<QString, QString>;

    // The style sheet of a template file's bytes (read up to the first NUL as
    // UTF-8). `variables` is reset to "@THEME_PATH@" = themePath plus the
    // template's definitions.
    static QString Build(const QByteArray& bytes, const QString& themePath, T_Variables& variables);

    // One output line's font-size rule: the text between the first
    // "font-size:" and the "px" after it, read as a whole number (0 when it is
    // none), is replaced everywhere in the line by the scaled size.
    static QString ScaleFontSize(const QString& line);

    // The size a template's pixel font size stands for on this platform.
    static int ScaledSize(int size);
};
