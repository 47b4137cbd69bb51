/*
 * Returns the build-time web address, its host as parsed by QUrl, and the documentation address
 * formed by appending "/docs".
 */
#include "core/app/website.h"

#include <QUrl>

#ifndef VANTRELLE_WEBSITE_URL
#error "VANTRELLE_WEBSITE_URL comes from the build (src/core/CMakeLists.txt)"
#endif

namespace vantrelle {

std::string app_website_url() {
    return VANTRELLE_WEBSITE_URL;
}

std::string app_website() {
    return QUrl(QString::fromUtf8(VANTRELLE_WEBSITE_URL)).host().toStdString();
}

std::string app_docs_url() {
    return app_website_url() + "/docs";
}

}  // namespace vantrelle
