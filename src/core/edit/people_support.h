#pragma once

#include <QString>

#include <string>

// Text helpers the People edit files share: topics and block texts are compared trimmed and
// without regard to letter case.
namespace vantrelle::people_support {

// The text trimmed and case-folded: the form two topics or texts are compared in.
inline QString fold(const std::string& text) {
    return QString::fromStdString(text).trimmed().toCaseFolded();
}

// A topic as a row keeps it: one line, without surrounding spaces.
inline std::string trimmed_topic(const std::string& topic) {
    QString text = QString::fromStdString(topic);
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed().toStdString();
}

}  // namespace vantrelle::people_support
