#pragma once

#include <QString>

// One table package of a catalogue; the package key identifies it.
struct s_TPackageInfo
{
    QString m_packageKey;
    QString m_name;
    QString m_description;
    QString m_descPackageVersion;
    QString m_descResourceUrl;
};
