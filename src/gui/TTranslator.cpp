/*
 * Answers translations with brand placeholders replaced. The framework calls translate, which
 * looks the text up in the loaded file and passes the result, or an untranslated source containing
 * "$", through Substitute.
 */
#include "gui/TTranslator.h"

#include <cstring>

// Substitute reads these values as Latin-1, so characters outside it would come out wrong.
const char* const TTranslator::ProductName = "corvale";
const char* const TTranslator::WebSite = "corvale.app";
const char* const TTranslator::EulaLink = "https://corvale.app/legal";
const char* const TTranslator::SupportEmail = "support@corvale.app";
const char* const TTranslator::ContactEmail = "contact@corvale.app";

QString TTranslator::Substitute(QString text)
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    const QString product = QString::fromLatin1(ProductName);
    // The upper-case form first: "$PRODUCT" is its prefix.
    text.replace(QStringLiteral("$PRODUCT_UPPER"), product.toUpper(), Qt::CaseInsensitive);
    // Run first, this would turn "$PRODUCT_UPPER" into "corvale_UPPER" instead of "CORVALE". It
    // matches capitals only, so "$product" stays as it is.
    text.replace(QStringLiteral("$PRODUCT"), product);
    text.replace(QStringLiteral("$WEBSITE"), QString::fromLatin1(WebSite));
    text.replace(QStringLiteral("$EULA_LINK"), QString::fromLatin1(EulaLink));
    text.replace(QStringLiteral("$SUPPORT_EMAIL"), QString::fromLatin1(SupportEmail));
    text.replace(QStringLiteral("$CONTACT_EMAIL"), QString::fromLatin1(ContactEmail));
    return text;
}

QString TTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    const QString translated = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!translated.isNull())
        return Substitute(translated);
    // Untranslated: the framework would show the source as written.
    if (sourceText != nullptr && std::strchr(sourceText, '$') != nullptr)
        return Substitute(QString::fromUtf8(sourceText));
    // A null string tells the framework that there is no translation, and it then uses the source
    // text.
    return QString();
}
