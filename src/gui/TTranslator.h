#pragma once

#include <QTranslator>

// A translator that puts the brand values into every text it answers:
// "$PRODUCT_UPPER" (any case), "$PRODUCT", "$WEBSITE", "$EULA_LINK",
// "$SUPPORT_EMAIL" and "$CONTACT_EMAIL". A source text holding "$" that the
// loaded file does not translate is answered substituted too, so no
// placeholder ever reaches the screen.
class TTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    // The brand values put into texts.
    static QString Substitute(QString text);

    static const char* const ProductName;
    static const char* const WebSite;
    static const char* const EulaLink;
    static const char* const SupportEmail;
    static const char* const ContactEmail;
};
