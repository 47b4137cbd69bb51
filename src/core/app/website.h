#pragma once

#include <string>

// The product web site, a setting of the build (the CMake cache variable VANTRELLE_WEBSITE_URL).
namespace vantrelle {

// The address, for example "https://vantrelle.orvelsoftworks.com".
std::string app_website_url();
// Its host name, as the About window shows it.
std::string app_website();
// The documentation page: the address followed by "/docs".
std::string app_docs_url();

}  // namespace vantrelle
