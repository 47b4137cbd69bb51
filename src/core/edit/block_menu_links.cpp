#include "core/edit/block_menu_links.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>

namespace vantrelle {

namespace {

bool is_scheme_char(QChar c) {
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'+' || c == u'.' || c == u'-';
}

// The scheme the text begins with ("name:"), lower-cased, or empty without one. A name followed
// by a colon and only digits up to the end, a "/", "?" or "#" is a host and its port
// ("localhost:8080/x"): read as a scheme it would be stored as typed and never open.
QString leading_scheme(const QString& text) {
    if (text.isEmpty() || text[0].unicode() >= 128 || !text[0].isLetter()) {
        return {};
    }
    qsizetype i = 1;
    while (i < text.size() && is_scheme_char(text[i])) {
        ++i;
    }
    if (i >= text.size() || text[i] != u':') {
        return {};
    }
    qsizetype j = i + 1;
    while (j < text.size() && text[j].unicode() < 128 && text[j].isDigit()) {
        ++j;
    }
    const bool port =
        j > i + 1 && (j == text.size() || text[j] == u'/' || text[j] == u'?' || text[j] == u'#');
    if (port) {
        return {};
    }
    return text.left(i).toLower();
}

struct SplitLink {
    QString scheme;
    bool has_authority = false;
    QString authority;
    QString path;
    bool has_query = false;
    QString query;
    bool has_fragment = false;
    QString fragment;
};

// RFC 3986, appendix B. An authority with an unbalanced IPv6 bracket cannot be read.
std::optional<SplitLink> split_link(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    SplitLink link;
    link.scheme = match.captured(2);
    link.has_authority = match.capturedStart(3) >= 0;
    link.authority = match.captured(4);
    link.path = match.captured(5);
    link.has_query = match.capturedStart(6) >= 0;
    link.query = match.captured(7);
    link.has_fragment = match.capturedStart(8) >= 0;
    link.fragment = match.captured(9);
    if (link.authority.contains(u'[') != link.authority.contains(u']')) {
        return std::nullopt;
    }
    return link;
}

template <std::size_t N>
bool is_one_of(const QString& scheme, const std::array<std::string_view, N>& list) {
    const std::string value = scheme.toStdString();
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string normalize_block_link_url(const std::string& input) {
    QString text = QString::fromStdString(input).trimmed();
    if (text.isEmpty() || text.toUcs4().size() > BLOCK_LINK_MAX_LENGTH) {
        return {};
    }
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.isSpace()) {
            return {};
        }
    }
    if (leading_scheme(text).isEmpty()) {
        text.prepend(QStringLiteral("https://"));
    }
    const auto link = split_link(text);
    if (!link) {
        return {};
    }
    const QString scheme = link->scheme.toLower();
    if (scheme.isEmpty() || is_one_of(scheme, BLOCK_LINK_BLOCKED_SCHEMES)) {
        return {};
    }
    if (scheme == u"http" || scheme == u"https") {
        if (link->authority.isEmpty() || link->authority.contains(u'\\') ||
            link->authority.contains(u'/') || link->authority.contains(u'@')) {
            return {};
        }
        QString rebuilt = scheme + QStringLiteral("://") + link->authority + link->path;
        if (link->has_query) {
            rebuilt += u'?' + link->query;
        }
        if (link->has_fragment) {
            rebuilt += u'#' + link->fragment;
        }
        return rebuilt.toStdString();
    }
    if (scheme == u"mailto") {
        if (link->path.isEmpty() || !link->path.contains(u'@')) {
            return {};
        }
        return text.toStdString();
    }
    // Any other scheme would be handed to whatever program claims it: never stored or opened.
    return {};
}

bool is_openable_link(const std::string& link) {
    const QString text = QString::fromStdString(link);
    const QString scheme = leading_scheme(text);
    return !scheme.isEmpty() && is_one_of(scheme, BLOCK_LINK_OPENED_SCHEMES) &&
           normalize_block_link_url(link) == link;
}

}  // namespace vantrelle
